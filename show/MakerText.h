#pragma once
// The makers' own texts: the notice at the right of both status lines, and the paragraph and
// address that close the introduction page. Each line has a fixed width on the page.
#include <array>
#include <string_view>

namespace aw {

inline constexpr std::string_view kMakerNotice = "by Arc Weavers team";

// Rows 16-19 of the introduction page, printed from column 10.
inline constexpr std::array<std::string_view, 4> kMakerParagraph = {
    "      This software is a live graphics show, made by the",
    "Arc Weavers team.  It is free to share: copy it and give it",
    "to anyone you like, as long as you pass it on unchanged.",
    "Notes and fixes are gladly received at:",
};

// Rows 21-23 of the introduction page, printed from column 10.
inline constexpr std::array<std::string_view, 3> kMakerAddress = {
    "              The makers",
    "              Arc Weavers project",
    "              arc-weavers.github.io",
};

static_assert(kMakerNotice.size() == 19);
static_assert(kMakerParagraph[0].size() == 56 && kMakerParagraph[1].size() == 59 &&
              kMakerParagraph[2].size() == 56 && kMakerParagraph[3].size() == 39);
static_assert(kMakerAddress[0].size() == 24 && kMakerAddress[1].size() == 33 && kMakerAddress[2].size() == 35);

}  // namespace aw
