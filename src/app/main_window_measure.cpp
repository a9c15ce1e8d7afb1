// The measure box: the four measures in the toolbar, and what choosing one changes.

#include "app/main_window.h"

#include "app/commands.h"
#include "app/measure_box.h"
#include "base/wide_text_win32.h"
#include "ui/child_control_win32.h"
#include "ui/drawing_win32.h"

#include <algorithm>

namespace app {

namespace {

// Room around the text of an item in the measure box's opened list, at 96 DPI.
constexpr int kMeasureListMargins = 12;

}  // namespace

void MainWindow::createMeasureBox(HFONT font) {
    measureBox_ = ui::createChildControl(window_, L"COMBOBOX", L"", WS_VSCROLL | CBS_DROPDOWNLIST,
                                         ControlMeasureBox);
    SendMessageW(measureBox_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    for (int measure = 0; measure < kMeasureCount; ++measure) {
        const std::u16string name = scan::measureName(static_cast<scan::Measure>(measure));
        SendMessageW(measureBox_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    SendMessageW(measureBox_, CB_SETCURSEL, 0, 0);
    fitMeasureListToItems();
}

void MainWindow::onMeasureChanged() {
    const auto chosen = static_cast<unsigned>(SendMessageW(measureBox_, CB_GETCURSEL, 0, 0));
    if (chosen > static_cast<unsigned>(scan::MeasureAddedSinceScan)) {
        return;
    }
    if (chosen == static_cast<unsigned>(scan::MeasureAddedSinceScan) &&
        controller_.previousScan() == 0) {
        // Nothing to compare with: the box goes back to the measure in force.
        SendMessageW(measureBox_, CB_SETCURSEL, static_cast<WPARAM>(measure_), 0);
        return;
    }
    measure_ = static_cast<scan::Measure>(chosen);
    treemapView_->options().measure = static_cast<std::int32_t>(measure_);
    treemapView_->requestPicture();
    kindPane_->setMeasure(measure_);
    fileList_->setMeasure(measure_);
    if (findWindow_ != nullptr) {
        findWindow_->setMeasure(measure_, settings_.read(settings::Setting::ShowPhysicalFileSize));
    }
    treemapView_->zoomToTop();
    // The list kept its selection and revealed it; the treemap shows the same item.
    treemapView_->setSelectedNode(fileList_->focus());
    fileList_->setValueHeader(measure_ == scan::MeasureCurrentSize ? u"Size"
                                                                   : scan::measureName(measure_));
    refreshViews(false);
}

void MainWindow::updateMeasureBox() {
    const std::u16string wanted =
        measureItemText(scan::MeasureAddedSinceScan, controller_.previousScan());
    const LRESULT selected = SendMessageW(measureBox_, CB_GETCURSEL, 0, 0);
    wchar_t shown[128] = {};
    const LRESULT length =
        SendMessageW(measureBox_, CB_GETLBTEXTLEN, scan::MeasureAddedSinceScan, 0);
    if (length >= 0 && length < 128) {
        SendMessageW(measureBox_, CB_GETLBTEXT, scan::MeasureAddedSinceScan,
                     reinterpret_cast<LPARAM>(shown));
    }
    if (wanted == base::fromWide(shown)) {
        return;
    }
    SendMessageW(measureBox_, CB_DELETESTRING, scan::MeasureAddedSinceScan, 0);
    SendMessageW(measureBox_, CB_INSERTSTRING, scan::MeasureAddedSinceScan,
                 reinterpret_cast<LPARAM>(wanted.c_str()));
    SendMessageW(measureBox_, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    fitMeasureListToItems();
}

void MainWindow::fitMeasureListToItems() {
    // The box keeps its width in the toolbar; its opened list grows so that a long item such as
    // "Added Since Last Scan (no previous scan)" reads whole.
    const ui::TextMeasure measure(
        measureBox_, reinterpret_cast<HFONT>(SendMessageW(measureBox_, WM_GETFONT, 0, 0)));
    int widest = 0;
    const auto count = static_cast<int>(SendMessageW(measureBox_, CB_GETCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
        wchar_t text[128] = {};
        const LRESULT length = SendMessageW(measureBox_, CB_GETLBTEXTLEN, item, 0);
        if (length <= 0 || length >= 128) {
            continue;
        }
        SendMessageW(measureBox_, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
        widest = std::max(
            widest, measure.width(base::fromWideView(text, static_cast<std::size_t>(length))));
    }
    const int margins = 2 * GetSystemMetrics(SM_CXEDGE) + ui::scaled(window_, kMeasureListMargins);
    SendMessageW(measureBox_, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest + margins), 0);
}

bool MainWindow::keyForOpenedMeasureList(const MSG& message) const {
    return (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
           measureBox_ != nullptr && SendMessageW(measureBox_, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

}  // namespace app
