/*
 * Lays out the start page in unscrolled page coordinates by advancing a running y: header,
 * optional banners, drive and folder sections with two cards to a row, the choose button and the
 * centred footer, then contentHeight and a clamped scroll. hitStartPage, startPageStops and stopAt
 * read that layout to map a pointer or the keyboard onto the same elements. moveFocus and
 * keptFocus walk the stop list by index. The rest are small helpers for scrolling, the usage bar
 * and drive titles. Metrics are at 96 DPI and scaled with the input's DPI.
 */
#include "panes/start_page_layout.h"

#include "base/formats.h"
#include "ui/scaling.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace panes {

namespace {

// Metrics at 96 DPI.
constexpr int kSideMargin = 24;
constexpr int kMaxColumn = 760;
constexpr int kHeaderTop = 26;
constexpr int kIcon = 44;
// Below the icon band: the subtitle's gap, its line and the space after it.
constexpr int kSubtitleGap = 6;
constexpr int kSubtitleLine = 18;
constexpr int kAfterSubtitle = 14;
constexpr int kBannerHeight = 66;
constexpr int kBannerGap = 12;
constexpr int kAfterBanners = 6;
constexpr int kBannerButtonInset = 16;
constexpr int kBannerButtonWidth = 194;
constexpr int kBannerButtonTop = 17;
constexpr int kBannerButtonHeight = 32;
constexpr int kHeadingHeight = 28;
constexpr int kHeadingAdvance = 30;
constexpr int kCardGap = 10;
constexpr int kCardHeight = 58;
constexpr int kRowGap = 6;
constexpr int kAfterSection = 14;
constexpr int kChooseWidth = 190;
constexpr int kChooseHeight = 34;
constexpr int kAfterChoose = 26;
constexpr int kBottomMargin = 20;
constexpr int kWheelStep = 60;

}  // namespace

StartPageLayout layoutStartPage(const StartPageLayoutInput& in) {
    const auto s = [dpi = in.dpi](int length) { return ui::scaleLength(length, dpi); };
    StartPageLayout out;
    // At 96 DPI a 1000-pixel client gives min(952, 760) = 760 and x0 = 120; a 500-pixel client
    // gives w = 452 and x0 = 24.
    const int w = std::min(in.clientWidth - 2 * s(kSideMargin), s(kMaxColumn));
    const int x0 = (in.clientWidth - w) / 2;
    out.columnLeft = x0;
    out.columnWidth = w;
    out.header = {x0, s(kHeaderTop), x0 + w, s(kHeaderTop) + s(kIcon)};
    // The space the header, subtitle and gap below take: 26 + 44 + 6 + 18 + 14 = 108 at 96 DPI.
    int y = s(kHeaderTop) + s(kIcon) + s(kSubtitleGap) + s(kSubtitleLine) + s(kAfterSubtitle);

    // Each banner spans the column and is 66 high; its button is right-aligned 16 in and sits 17
    // from the top with 32 height, leaving 17 below. y then moves on by 78.
    const auto banner = [&](PageRect& rect, PageRect& button) {
        rect = {x0, y, x0 + w, y + s(kBannerHeight)};
        const int buttonRight = x0 + w - s(kBannerButtonInset);
        button = {buttonRight - s(kBannerButtonWidth), y + s(kBannerButtonTop), buttonRight,
                  y + s(kBannerButtonTop) + s(kBannerButtonHeight)};
        y += s(kBannerHeight) + s(kBannerGap);
    };
    if (in.updateBanner) {
        banner(out.updateBanner, out.updateButton);
    }
    if (in.elevationBanner) {
        banner(out.elevationBanner, out.elevationButton);
    }
    // The extra 6 is added once after the last banner, not per banner.
    if (in.updateBanner || in.elevationBanner) {
        y += s(kAfterBanners);
    }

    // Two columns with a gap; w = 760 gives cards of (760 - 10) / 2 = 375, the second starting at
    // x0 + 385. An odd remainder is left at the right edge.
    const int cardWidth = (w - s(kCardGap)) / 2;
    const auto section = [&](int which, int count) {
        if (count <= 0) {
            return;
        }
        out.items.push_back({{x0, y, x0 + w, y + s(kHeadingHeight)}, true, which, -1});
        y += s(kHeadingAdvance);
        for (int card = 0; card < count; ++card) {
            const int column = card % 2;
            const int left = x0 + (cardWidth + s(kCardGap)) * column;
            out.items.push_back(
                {{left, y, left + cardWidth, y + s(kCardHeight)}, false, which, card});
            // y advances after the second card of a row or after the last card, so an odd count's
            // lone last card still gets its row; 3 cards at 96 DPI take rows at y and y + 64.
            if (column == 1 || card == count - 1) {
                y += s(kRowGap) + s(kCardHeight);
            }
        }
        y += s(kAfterSection);
    };
    // A section with no cards is skipped entirely, heading included.
    section(0, in.driveCount);
    section(1, in.folderCount);

    out.chooseButton = {x0, y, x0 + s(kChooseWidth), y + s(kChooseHeight)};
    y += s(kChooseHeight) + s(kAfterChoose);

    const int h = in.footerHeight;
    out.footer = {x0, y, x0 + w, y + h};
    const int a = in.builtByWidth;
    const int b = in.makerWidth;
    const int c = in.separatorWidth;
    const int d = in.hostWidth;
    // Centres the four measured texts as one run; w = 760 and widths 60, 100, 20, 120 give start =
    // x0 + 230, the maker link at start + 60 to start + 160 and the product at start + 180 to
    // start + 300. The "Built by" text and the separator get no rectangle of their own.
    const int start = x0 + (w - d - c - b - a) / 2;
    out.makerLink = {start + a, y, start + a + b, y + h};
    out.productLink = {start + a + b + c, y, start + a + b + c + d, y + h};

    out.contentHeight = y + h + s(kBottomMargin);
    out.scroll = clampScroll(in.scroll, out.contentHeight, in.clientHeight);
    return out;
}

int clampScroll(int scroll, int contentHeight, int clientHeight) {
    // min before max, so a page shorter than the window gives 0: content 500 and client 800 give
    // max(0, min(scroll, -300)) = 0.
    return std::max(0, std::min(scroll, contentHeight - clientHeight));
}

int scrollAfterWheel(int scroll, int delta) {
    // A positive delta scrolls up; 240 gives -120 and 40 gives -20, with the multiplication first
    // so part notches still move.
    return scroll - kWheelStep * delta / 120;
}

StartPageHit hitStartPage(const StartPageLayout& layout, int x, int y) {
    StartPageHit hit;
    // Page rectangles are unscrolled, so only y takes the offset.
    const int pageY = y + layout.scroll;
    const auto over = [&](const PageRect& rect) {
        // Empty rectangles never hit, which keeps the buttons of hidden banners (left at their
        // defaults) out of play.
        return !rect.empty() && rect.contains(x, pageY);
    };
    if (over(layout.makerLink)) {
        hit.link = 0;
    } else if (over(layout.productLink)) {
        hit.link = 1;
    } else if (over(layout.chooseButton)) {
        hit.chooseButton = true;
    } else if (over(layout.elevationButton)) {
        hit.elevationButton = true;
    } else if (over(layout.updateButton)) {
        hit.downloadButton = true;
    } else {
        // Only cards are tested, and the first card containing the point wins.
        for (std::size_t i = 0; i < layout.items.size(); ++i) {
            const PlacedItem& item = layout.items[i];
            if (!item.heading && item.rect.contains(x, pageY)) {
                hit.item = static_cast<int>(i);
                break;
            }
        }
    }
    return hit;
}

std::vector<StartPageStop> startPageStops(const StartPageLayout& layout) {
    std::vector<StartPageStop> stops;
    // An empty button rectangle marks a hidden banner, which gets no stop.
    if (!layout.updateButton.empty()) {
        stops.push_back({StopKind::DownloadButton, -1, -1, layout.updateButton});
    }
    if (!layout.elevationButton.empty()) {
        stops.push_back({StopKind::ElevationButton, -1, -1, layout.elevationButton});
    }
    for (const PlacedItem& item : layout.items) {
        if (!item.heading) {
            stops.push_back({StopKind::Card, item.section, item.card, item.rect});
        }
    }
    // These three are always added, so the list is never empty.
    stops.push_back({StopKind::ChooseButton, -1, -1, layout.chooseButton});
    stops.push_back({StopKind::Link, -1, 0, layout.makerLink});
    stops.push_back({StopKind::Link, -1, 1, layout.productLink});
    return stops;
}

int stopAt(const std::vector<StartPageStop>& stops, const StartPageLayout& layout, int x, int y) {
    const StartPageHit hit = hitStartPage(layout, x, y);
    // The key carries an empty rectangle because sameAs compares only kind, section and index.
    StartPageStop wanted;
    if (hit.link >= 0) {
        wanted = {StopKind::Link, -1, hit.link, {}};
    } else if (hit.chooseButton) {
        wanted = {StopKind::ChooseButton, -1, -1, {}};
    } else if (hit.elevationButton) {
        wanted = {StopKind::ElevationButton, -1, -1, {}};
    } else if (hit.downloadButton) {
        wanted = {StopKind::DownloadButton, -1, -1, {}};
    } else if (hit.item >= 0) {
        const PlacedItem& item = layout.items[static_cast<std::size_t>(hit.item)];
        wanted = {StopKind::Card, item.section, item.card, {}};
    } else {
        return -1;
    }
    const auto found = std::find_if(stops.begin(), stops.end(),
                                    [&](const StartPageStop& stop) { return stop.sameAs(wanted); });
    // -1 when nothing was hit or the hit thing has no stop.
    return found == stops.end() ? -1 : static_cast<int>(found - stops.begin());
}

namespace {

// The stop of the nearest row above (`down` false) or below `from` whose horizontal centre is
// nearest to its centre, or `from` when there is no such row. A row is every stop with the same
// top, which the cards of a row share and the banners' buttons have alone.
int verticalNeighbour(const std::vector<StartPageStop>& stops, int from, bool down) {
    const PageRect& origin = stops[static_cast<std::size_t>(from)].rect;
    const auto beyond = [&](const PageRect& rect) {
        return down ? rect.top >= origin.bottom : rect.bottom <= origin.top;
    };
    // A stop counts only if it lies wholly beyond the origin; the nearest such top is the smallest
    // when going down and the largest when going up.
    std::optional<int> rowTop;
    for (const StartPageStop& stop : stops) {
        if (beyond(stop.rect) &&
            (!rowTop || (down ? stop.rect.top < *rowTop : stop.rect.top > *rowTop))) {
            rowTop = stop.rect.top;
        }
    }
    if (!rowTop) {
        return from;
    }
    // Doubled centres, which keep the halves of odd widths.
    const int centre = origin.left + origin.right;
    int best = from;
    int bestDistance = 0;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const PageRect& rect = stops[i].rect;
        // Stops sharing the row's top can have different bottoms, so each is checked for being
        // beyond again.
        if (rect.top != *rowTop || !beyond(rect)) {
            continue;
        }
        const int distance = std::abs(rect.left + rect.right - centre);
        // best == from marks that no candidate has been taken yet; the strict < keeps the first in
        // list order on a tie. For a choose button at 120 to 310 (doubled centre 430), cards above
        // at 120 to 495 and 505 to 880 lie 185 and 955 away, so the left card wins.
        if (best == from || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

int moveFocus(const std::vector<StartPageStop>& stops, int from, FocusMove move) {
    const int count = static_cast<int>(stops.size());
    if (count == 0) {
        return -1;
    }
    const int last = count - 1;
    // A missing or stale index lands on an end instead of being used.
    if (from < 0 || from > last) {
        return move == FocusMove::Previous || move == FocusMove::Last ? last : 0;
    }
    switch (move) {
        case FocusMove::Next:
        case FocusMove::Right:
            // Clamped at the ends: moving on from the last stop stays there and does not wrap.
            return std::min(from + 1, last);
        case FocusMove::Previous:
        case FocusMove::Left:
            return std::max(from - 1, 0);
        case FocusMove::Up:
            return verticalNeighbour(stops, from, false);
        case FocusMove::Down:
            return verticalNeighbour(stops, from, true);
        case FocusMove::First:
            return 0;
        case FocusMove::Last:
            return last;
    }
    // Reached only for a value outside the listed moves.
    return from;
}

int keptFocus(const std::vector<StartPageStop>& stops, const StartPageStop& old, int oldIndex) {
    if (oldIndex < 0 || stops.empty()) {
        return -1;
    }
    const auto same = std::find_if(stops.begin(), stops.end(),
                                   [&](const StartPageStop& stop) { return stop.sameAs(old); });
    if (same != stops.end()) {
        return static_cast<int>(same - stops.begin());
    }
    // The stop is gone, so the same position is kept, clamped; an old index of 7 in a new list of
    // 5 gives 4.
    return std::min(oldIndex, static_cast<int>(stops.size()) - 1);
}

int scrollToShow(const PageRect& rect, int margin, int scroll, int clientHeight) {
    const int top = rect.top - margin;
    const int bottom = rect.bottom + margin;
    // The top wins when the margined rectangle is above the view or taller than the window: rect
    // 100 to 160, margin 8 and scroll 200 give 92.
    if (top < scroll || bottom - top > clientHeight) {
        return top;
    }
    if (bottom > scroll + clientHeight) {
        // Below the view it scrolls just enough: rect 620 to 680, margin 8, scroll 200 and client
        // 400 give 688 - 400 = 288.
        return bottom - clientHeight;
    }
    return scroll;
}

UsageBar usageBar(std::int64_t total, std::int64_t free, int left, int right) {
    // A total of zero or less gives 0, which the clamp below raises to a hundredth.
    double fraction =
        total > 0 ? static_cast<double>(total - free) / static_cast<double>(total) : 0.0;
    // free larger than total makes the fraction negative, which also becomes 0.01, so some fill
    // always shows.
    fraction = std::max(0.01, std::min(fraction, 1.0));
    UsageBar bar;
    // Truncated toward zero: total 100 and free 5 give 0.95, so 0 to 200 fills to 190 in the full
    // colour.
    bar.filledRight = left + static_cast<int>(static_cast<double>(right - left) * fraction);
    bar.colour = fraction > 0.9 ? kUsageFull : kUsageNormal;
    return bar;
}

std::u16string usageLine(std::int64_t total, std::int64_t free) {
    // Used is derived as total - free; each amount is formatted by base::sizeText.
    return base::sizeText(total - free) + u" used of " + base::sizeText(total) + u"  \u00B7  " +
           base::sizeText(free) + u" free";
}

std::u16string driveTitle(std::u16string root) {
    // "C:\" becomes "C:"; once two characters remain the loop stops, and a one-character root is
    // left as it is.
    while (root.size() >= 2 && root.back() == u'\\') {
        root.pop_back();
    }
    return root;
}

}  // namespace panes
