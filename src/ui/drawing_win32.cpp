/*
 * Carries out the drawing kit over GDI. The DPI query goes through a function found at run time,
 * and fonts are cached per style and DPI. The off-screen bitmap is rebuilt only when the size
 * changes, and a measuring DC is kept for text widths. Each helper that selects an object into a
 * DC selects the previous one back before it returns, so the caller's DC is left as it was.
 */
#include "ui/drawing_win32.h"

#include "base/unique_gdi_win32.h"
#include "base/wide_text_win32.h"
#include "ui/scaling.h"
#include "ui/theme_win32.h"

#include <map>
#include <utility>

namespace ui {

namespace {

// GetDpiForWindow arrived with Windows 10; on 8.1 the program runs at 96 DPI.
UINT queryWindowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // The address is looked up once, on the first call, and kept in a function-local static; where
    // user32 lacks the function it stays null, and every query answers 0.
    static const auto getDpiForWindow = [] {
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        return user32 == nullptr
                   ? nullptr
                   : reinterpret_cast<GetDpiForWindowFunction>(
                         reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    }();
    return getDpiForWindow == nullptr ? 0 : getDpiForWindow(window);
}

}  // namespace

int windowDpi(HWND window) {
    return window == nullptr ? kDefaultDpi : effectiveDpi(queryWindowDpi(window));
}

int scaled(HWND window, int length) {
    return scaleLength(length, windowDpi(window));
}

HFONT uiFont(HWND window, FontStyle style) {
    return uiFontAt(windowDpi(window), style);
}

HFONT uiFontAt(int dpi, FontStyle style) {
    // Each font is created once per style key and DPI, and none is deleted here. Windows at the
    // same DPI share a handle.
    static std::map<std::pair<int, int>, HFONT> fonts;
    const FontTraits traits = fontTraitsOf(style);
    // try_emplace inserts a null placeholder only for a new key, so a failed creation leaves null
    // cached for that key.
    auto [entry, added] = fonts.try_emplace({fontKeyOf(traits), dpi}, nullptr);
    if (added) {
        LOGFONTW font{};
        font.lfHeight = fontHeightFor(traits.points, dpi);
        font.lfWeight = traits.weight;
        font.lfQuality = CLEARTYPE_QUALITY;
        font.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(font.lfFaceName, L"Segoe UI", LF_FACESIZE);
        entry->second = CreateFontIndirectW(&font);
    }
    return entry->second;
}

HDC BackBuffer::prepare(HDC target, int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    // At an unchanged size the DC is reused with the last frame's pixels still in it, so painting
    // must cover the whole area.
    if (dc_ != nullptr && width == width_ && height == height_) {
        return dc_;
    }
    release();
    dc_ = CreateCompatibleDC(target);
    if (dc_ == nullptr) {
        return nullptr;
    }
    // The bitmap is made compatible with target rather than with the new memory DC, which starts
    // with a 1×1 monochrome bitmap; replaced_ keeps that default so release can put it back.
    bitmap_ = CreateCompatibleBitmap(target, width, height);
    replaced_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    return dc_;
}

void BackBuffer::present(HDC target, int width, int height) const {
    if (dc_ != nullptr) {
        BitBlt(target, 0, 0, width, height, dc_, 0, 0, SRCCOPY);
    }
}

void BackBuffer::release() {
    if (dc_ == nullptr) {
        return;
    }
    // The default bitmap goes back in first, because GDI does not delete a bitmap that is still
    // selected into a DC.
    SelectObject(dc_, replaced_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    replaced_ = nullptr;
    width_ = 0;
    height_ = 0;
}

// The window's DC is borrowed and the font selected for the object's lifetime; the destructor
// undoes both in reverse order.
TextMeasure::TextMeasure(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
    if (dc_ != nullptr) {
        replaced_ = SelectObject(dc_, font);
    }
}

TextMeasure::~TextMeasure() {
    if (dc_ != nullptr) {
        SelectObject(dc_, replaced_);
        ReleaseDC(window_, dc_);
    }
}

int TextMeasure::width(std::u16string_view text) const {
    SIZE size{};
    if (dc_ == nullptr || text.empty()) {
        return 0;
    }
    // Measures a single line, with no wrapping and no tab expansion.
    GetTextExtentPoint32W(dc_, base::wideChars(text), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
}

int TextMeasure::lineHeight() const {
    TEXTMETRICW metrics{};
    if (dc_ == nullptr || GetTextMetricsW(dc_, &metrics) == 0) {
        return 0;
    }
    // tmHeight is ascent plus descent, without external leading.
    return static_cast<int>(metrics.tmHeight);
}

void drawLabel(HDC dc, std::u16string_view text, const RECT& rectangle, std::uint32_t colour,
               HFONT font, UINT format) {
    if (text.empty()) {
        return;
    }
    const HGDIOBJ oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    // DrawTextW gets a copy of the rectangle because some formats, such as DT_CALCRECT, write back
    // into it.
    RECT area = rectangle;
    DrawTextW(dc, base::wideChars(text), static_cast<int>(text.size()), &area, format);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void drawChevron(HDC dc, int left, int top, int bottom, bool open, int penWidth, int size,
                 std::uint32_t colour) {
    // cx = left + size/2. With size 16, left 4 and cy 12: l is 4 and j is 2, so the closed chevron
    // runs through (10, 8), (14, 12) and (10, 16), with j shifting it back to balance about cx.
    const int cx = (size + 2 * left) / 2;
    const int cy = (top + bottom) / 2;
    const int l = size / 4;
    const int j = l / 2;
    POINT points[3];
    if (open) {
        points[0] = {cx - l, cy - j};
        points[1] = {cx, cy + l - j};
        points[2] = {cx + l, cy - j};
    } else {
        points[0] = {cx - j, cy - l};
        points[1] = {cx + l - j, cy};
        points[2] = {cx - j, cy + l};
    }
    const base::UniquePen pen(CreatePen(PS_SOLID, penWidth, colour));
    const HGDIOBJ previous = SelectObject(dc, pen.get());
    Polyline(dc, points, 3);
    SelectObject(dc, previous);
}

void drawFrame(HDC dc, const RECT& rectangle, std::uint32_t colour, int thickness) {
    const HBRUSH brush = brushFor(colour);
    // The top and bottom bands span the full width and the side bands the full height, so the
    // corners are filled twice.
    const RECT bands[] = {
        {rectangle.left, rectangle.top, rectangle.right, rectangle.top + thickness},
        {rectangle.left, rectangle.bottom - thickness, rectangle.right, rectangle.bottom},
        {rectangle.left, rectangle.top, rectangle.left + thickness, rectangle.bottom},
        {rectangle.right - thickness, rectangle.top, rectangle.right, rectangle.bottom},
    };
    for (const RECT& band : bands) {
        FillRect(dc, &band, brush);
    }
}

void drawFocusRing(HDC dc, const RECT& control, std::uint32_t colour, int dpi) {
    // At 96 DPI the thickness is 2 and the outset 3, so the frame covers the two pixel rows from 3
    // to 2 outside the control, leaving one clear pixel against it.
    const int thickness = scaleLength(2, dpi);
    const int outset = scaleLength(1, dpi) + thickness;
    drawFrame(dc,
              RECT{control.left - outset, control.top - outset, control.right + outset,
                   control.bottom + outset},
              colour, thickness);
}

}  // namespace ui
