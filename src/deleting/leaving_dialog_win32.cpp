/*
 * Asks, in a warning task dialog with command links, whether the `count` pending deletes should go
 * to the Recycle Bin now or be put back, and turns the answer into a LeavingChoice.
 */
#include "deleting/leaving_dialog_win32.h"

#include "base/product.h"

#include "deleting/deleting_texts.h"
#include "ui/task_dialog_win32.h"

#include <commctrl.h>

#include <optional>

namespace deleting {

LeavingChoice askBeforeLeaving(HWND owner, std::size_t count) {
    ui::TaskDialogRequest request;
    request.owner = owner;
    request.title = base::kProductName;
    request.icon = TD_WARNING_ICON;
    request.instruction = u"Pending deletes";
    request.content = leavingText(count);
    request.commandLinks = true;
    request.cancelButton = true;
    request.buttons = {
        {kDeleteThemButton, u"Delete Them\nMove them to the Recycle Bin now."},
        {kPutThemBackButton, u"Put Them Back\nRestore every one of them."},
    };
    request.defaultButton = kDeleteThemButton;
    // No answer, the Cancel button and any id other than the two listed all give Cancel. Only an
    // explicit pick deletes or restores.
    const std::optional<ui::TaskDialogAnswer> answer = ui::showTaskDialog(request);
    if (!answer) {
        return LeavingChoice::Cancel;
    }
    switch (answer->button) {
        case kDeleteThemButton:
            return LeavingChoice::DeleteThem;
        case kPutThemBackButton:
            return LeavingChoice::PutThemBack;
        default:
            return LeavingChoice::Cancel;
    }
}

}  // namespace deleting
