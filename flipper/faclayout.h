#pragma once
// The game window's layout in twips (15 twips = 1 pixel at 96 dpi), measured from the
// top-left of the container's client area: the window for the main panel and the middle
// column, the frame fraFAC for the review panel. The window and the card-art generator
// both read these numbers, so the printed cells of the card pictures lie exactly under
// the labels that the window lays over them.

#include "cards/facfields.h"
#include "cards/rules.h"
#include "platform/widgets/layoutunits.h"

#include <array>
#include <span>
#include <string_view>

namespace faclayout {

// One field of a card, shown on both panels: its label on the main panel, named "lbl" and
// the field's name, and its twin on the review panel, the same name with a "b".
struct EntryLabel
{
    int field; // its position in kFACFields
    char mainName[12];
    Twips main;
    char reviewName[12];
    Twips review;
    Face face;
    double points;
    Align align;
    const char* description; // what a screen reader is told the label holds
};

constexpr EntryLabel entryLabel(std::string_view field, Twips main, Twips review, Face face,
                                double points, Align align, const char* description)
{
    EntryLabel e{facFieldIndex(field), {}, main, {}, review, face, points, align, description};
    const std::string_view name = kFACFields[std::size_t(e.field)].name;
    if (name.size() + 5 > sizeof e.reviewName)
        throw "field name too long for its label's name";
    const std::string_view prefix = "lbl";
    for (std::size_t i = 0; i < prefix.size() + name.size(); ++i)
        e.mainName[i] = e.reviewName[i] = i < prefix.size() ? prefix[i] : name[i - prefix.size()];
    e.reviewName[prefix.size() + name.size()] = 'b';
    return e;
}

// Every field but No (whose label is the hidden lblNo), in the field table's order.
// clang-format off
inline constexpr auto kEntryLabels = std::to_array<EntryLabel>({
    entryLabel("Pos", {2400, 1600, 1680, 255}, {2390, 1600, 1680, 255}, Face::MsSansSerif, 9.75, Align::Left, "Ring position"),
    entryLabel("CF", {1380, 990, 495, 250}, {1350, 980, 495, 255}, Face::Arial, 9.75, Align::Centre, "CF"),
    entryLabel("RN", {3120, 990, 960, 250}, {3120, 980, 960, 255}, Face::Arial, 9.75, Align::Centre, "RN"),
    entryLabel("Res", {2400, 1290, 1635, 255}, {2400, 1290, 1635, 255}, Face::MsSansSerif, 9.75, Align::Left, "Result"),
    entryLabel("KD", {1400, 1930, 495, 255}, {1400, 1940, 495, 255}, Face::MsSansSerif, 9.75, Align::Centre, "KD"),
    entryLabel("KD2", {3330, 1930, 495, 250}, {3340, 1940, 495, 255}, Face::MsSansSerif, 9.75, Align::Centre, "KD2"),
    entryLabel("KOR", {1400, 2230, 495, 255}, {1400, 2230, 495, 255}, Face::MsSansSerif, 9.75, Align::Centre, "KOR"),
    entryLabel("KDC", {3330, 2230, 495, 250}, {3340, 2230, 495, 255}, Face::MsSansSerif, 9.75, Align::Centre, "KDC"),
    entryLabel("J1", {830, 2560, 495, 255}, {840, 2560, 495, 255}, Face::MsSansSerif, 9.75, Align::Left, "J1"),
    entryLabel("J2", {2160, 2560, 495, 250}, {2175, 2560, 495, 255}, Face::MsSansSerif, 9.75, Align::Left, "J2"),
    entryLabel("J3", {3550, 2560, 495, 250}, {3555, 2560, 495, 255}, Face::MsSansSerif, 9.75, Align::Left, "J3"),
    entryLabel("Cond", {150, 2880, 3930, 960}, {150, 2880, 3930, 960}, Face::ArialNarrow, 8.25, Align::Left, "Condition"),
    entryLabel("Inj", {150, 3900, 3930, 1050}, {150, 3900, 3930, 1050}, Face::ArialNarrow, 8.25, Align::Left, "Injury"),
    entryLabel("SA", {150, 5000, 3930, 1020}, {150, 4995, 3930, 1020}, Face::ArialNarrow, 8.25, Align::Left, "Special action"),
});
// clang-format on

constexpr bool entryLabelsFollowTheFields()
{
    for (std::size_t i = 0; i < kEntryLabels.size(); ++i) {
        if (kEntryLabels[i].field != int(i) + 1)
            return false;
    }
    return kEntryLabels.size() + 1 == kFACFields.size();
}
static_assert(entryLabelsFollowTheFields(), "one entry label a field, No aside, in field order");

// The headings: fixed texts that name the entries beside them, one on each panel. They make
// the control array Label1, numbered in the order they lie (see kWindowStacking and
// kFrameStacking): the main panel's 0-10, then the frame's 11-21. All "Arial" 9.75 bold,
// white fill.
struct Heading
{
    const char* caption;
    Twips main;
    Twips review;
    Align align;
};

inline constexpr auto kHeadings = std::to_array<Heading>({
    {"CF:", {380, 990, 495, 255}, {450, 980, 495, 255}, Align::Centre},
    {"RN:", {2380, 990, 495, 255}, {2440, 980, 495, 255}, Align::Centre},
    {"RESULT:", {400, 1290, 1935, 255}, {400, 1290, 1935, 255}, Align::Right},
    {"RING POSITION:", {400, 1600, 1935, 255}, {400, 1620, 1935, 240}, Align::Right},
    {"KD:", {550, 1930, 495, 255}, {580, 1940, 495, 255}, Align::Right},
    {"KOR:", {550, 2230, 495, 255}, {580, 2240, 495, 255}, Align::Right},
    {"KD2:", {2540, 1930, 495, 255}, {2570, 1940, 495, 255}, Align::Right},
    {"KDC:", {2540, 2230, 495, 255}, {2570, 2240, 495, 255}, Align::Right},
    {"J1:", {300, 2560, 495, 255}, {340, 2560, 495, 255}, Align::Right},
    {"J2:", {1630, 2560, 495, 255}, {1680, 2560, 495, 255}, Align::Right},
    {"J3:", {3020, 2560, 495, 255}, {3060, 2560, 495, 255}, Align::Right},
});

// The window and its pictures.
inline constexpr int kClientWidth = 12450; // 830 px
inline constexpr int kClientHeight = 7050; // 470 px

inline constexpr Twips kImage1{120, 120, 4725,
                               6540}; // blank card on a fanned stack, 315 x 436 natural
inline constexpr Twips kImgFAC{130, 130, 3960, 5900}; // card back, stretched
inline constexpr Twips kFraFAC{8040, 0, 4215, 6255};  // review panel frame
inline constexpr Twips kImage3{120, 120, 3990,
                               5925}; // in fraFAC: single blank card, 266 x 395 natural
inline constexpr Twips kImgFAC2{140, 150, 3960, 5895}; // in fraFAC: card back, stretched
inline constexpr Twips kImage2{5040, 120, 2715, 2085}; // title logo, 181 x 139 natural

// Picture sizes in pixels.
inline constexpr int kStackCardW = 315, kStackCardH = 436;
inline constexpr int kBlankCardW = 266, kBlankCardH = 395;
inline constexpr int kCardBackW = 229, kCardBackH = 353;
inline constexpr int kTitleLogoW = 181, kTitleLogoH = 139;
inline constexpr int kIconSize = 64;

// Middle column and hidden controls.
inline constexpr Twips kLblClock{5790, 2400, 1215, 495};
inline constexpr Twips kCmdFlip{5790, 3120, 1215, 495};
inline constexpr Twips kLabel4{6030, 3840, 735, 255};
inline constexpr Twips kLblRound{6030, 4080, 735, 495};
inline constexpr Twips kCmdRound{5790, 4800, 1215, 495};
inline constexpr Twips kLabel2{5910, 5685, 975, 450};
inline constexpr Twips kLblKI{5910, 6120, 975, 450};
inline constexpr Twips kCboKI{5910, 6120, 1250, 480};
inline constexpr Twips kCmdPick{9180, 6360, 1935, 495};
inline constexpr Twips kLstFAC{4800, 2400, 855, 4125};
inline constexpr Twips kLblNo{5520, 0, 495, 300};
inline constexpr Twips kCmdFlip2{2400, 6960, 1575, 495};

// The pictures, embedded as resources.
inline constexpr const char* kCardStackPicture = ":/art/card_stack.png";
inline constexpr const char* kCardBackPicture = ":/art/card_back.png";
inline constexpr const char* kTitleLogoPicture = ":/art/title_logo.png";
inline constexpr const char* kCardBlankPicture = ":/art/card_blank.png";
inline constexpr auto kPictures =
    std::to_array({kCardStackPicture, kCardBackPicture, kTitleLogoPicture, kCardBlankPicture});

// The colours the layout names: fixed ones, and the classic system colours.
enum class Colour {
    White,
    Red,
    Yellow,
    Blue,
    LightGrey,
    Window,
    WindowText,
    MenuText,
    ButtonFace,
    ButtonText
};

// A label of the middle column, or the hidden card number, with its look. All bold.
struct FixedLabel
{
    const char* name;
    Twips place;
    Face face;
    double points;
    Align align;
    Colour fill;
    Colour text;
    bool border;
    const char* caption;
    const char* description; // what a screen reader is told the label holds; null for headings
};

// clang-format off
inline constexpr auto kMiddleLabels = std::to_array<FixedLabel>({
    {"lblClock", kLblClock, Face::MsSansSerif, 18, Align::Centre, Colour::MenuText, Colour::Yellow, false, kStartClock.data(), "Round clock"},
    {"Label4", kLabel4, Face::MsSansSerif, 8.25, Align::Centre, Colour::Window, Colour::WindowText, true, "ROUND", nullptr},
    {"lblRound", kLblRound, Face::MsSansSerif, 18, Align::Centre, Colour::LightGrey, Colour::Blue, true, kFirstRound.data(), "Round"},
    {"Label2", kLabel2, Face::MsSansSerif, 8.25, Align::Centre, Colour::Window, Colour::Red, true, " KILLER INSTINCT", nullptr},
    {"lblKI", kLblKI, Face::MsSansSerif, 13.5, Align::Centre, Colour::Red, Colour::White, true, "", "Killer Instinct"},
});
inline constexpr FixedLabel kCardNumberLabel{"lblNo", kLblNo, Face::MsSansSerif, 12, Align::Centre, Colour::ButtonFace, Colour::ButtonText, false, "", "Card number"};
// clang-format on

// The controls that are no label, by the names the window gives them: in the window's client
// area, and in the frame fraFAC.
inline constexpr auto kWindowControls =
    std::to_array<std::string_view>({"Image1", "imgFAC", "Image2", "fraFAC", "lstFAC", "cmdFlip",
                                     "cmdRound", "cmdFlip2", "cboKI", "cmdPick"});
inline constexpr auto kFrameControls = std::to_array<std::string_view>({"Image3", "imgFAC2"});

// One control in a stacking order: a control by its name, or a heading by its caption.
struct Layer
{
    std::string_view name;
    bool heading = false;
};

constexpr Layer heading(std::string_view caption)
{
    return {caption, true};
}

// Bottom to top. Each cover lies over its whole card, labels included, and every label lies
// over its card picture; the windowed controls come last, above all labels.
// clang-format off
inline constexpr auto kWindowStacking = std::to_array<Layer>({
    {"Image1"}, {"lblPos"}, {"lblCF"}, {"lblRN"}, {"lblRes"}, {"lblKD"}, {"lblKD2"}, {"lblKOR"},
    {"lblKDC"}, {"lblJ1"}, {"lblJ2"}, {"lblJ3"}, {"lblNo"}, {"lblClock"}, {"lblRound"},
    {"lblCond"}, {"lblInj"}, {"lblSA"},
    heading("CF:"), heading("RN:"), heading("RESULT:"), heading("RING POSITION:"), heading("KD:"),
    heading("KOR:"), heading("KD2:"), heading("KDC:"), heading("J1:"), heading("J2:"), heading("J3:"),
    {"Label2"}, {"lblKI"}, {"Label4"}, {"Image2"}, {"imgFAC"}, {"fraFAC"}, {"lstFAC"},
    {"cmdFlip"}, {"cmdRound"}, {"cmdFlip2"}, {"cboKI"}, {"cmdPick"},
});
inline constexpr auto kFrameStacking = std::to_array<Layer>({
    {"Image3"}, {"lblRNb"}, {"lblCFb"}, heading("RESULT:"), heading("RING POSITION:"),
    {"lblResb"}, {"lblPosb"}, {"lblKDCb"}, {"lblKORb"}, {"lblKD2b"}, {"lblKDb"}, {"lblJ3b"},
    {"lblJ2b"}, {"lblJ1b"}, {"lblSAb"}, {"lblInjb"}, {"lblCondb"},
    heading("J3:"), heading("J2:"), heading("J1:"), heading("KDC:"), heading("KD2:"),
    heading("KOR:"), heading("KD:"), heading("RN:"), heading("CF:"),
    {"imgFAC2"},
});
// clang-format on

// A heading's place among the headings of a stacking order.
template <std::size_t N>
constexpr int headingRank(const std::array<Layer, N>& stacking, std::string_view caption)
{
    int rank = 0;
    for (const Layer& layer : stacking) {
        if (layer.heading && layer.name == caption)
            return rank;
        rank += layer.heading ? 1 : 0;
    }
    throw "no heading of that caption in this stacking order";
}

// A heading's index in Label1 on each panel: the frame's are numbered after the main panel's.
constexpr int mainHeadingIndex(std::string_view caption)
{
    return headingRank(kWindowStacking, caption);
}

constexpr int reviewHeadingIndex(std::string_view caption)
{
    return int(kHeadings.size()) + headingRank(kFrameStacking, caption);
}

template <std::size_t N>
constexpr int timesStacked(const std::array<Layer, N>& stacking, Layer control)
{
    int times = 0;
    for (const Layer& layer : stacking)
        times += layer.name == control.name && layer.heading == control.heading ? 1 : 0;
    return times;
}

// Whether a stacking order holds every control of its panel exactly once and nothing else:
// each heading, each entry label, and the named others.
template <std::size_t N, std::size_t... M>
constexpr bool stacksEachControlOnce(const std::array<Layer, N>& stacking, bool review,
                                     const std::array<std::string_view, M>&... others)
{
    std::size_t controls = 0;
    const auto once = [&](Layer control) {
        ++controls;
        return timesStacked(stacking, control) == 1;
    };
    bool each = true;
    for (const Heading& h : kHeadings)
        each = once(heading(h.caption)) && each;
    for (const EntryLabel& e : kEntryLabels)
        each = once({review ? e.reviewName : e.mainName}) && each;
    for (const auto& names : {std::span<const std::string_view>(others)...}) {
        for (std::string_view name : names)
            each = once({name}) && each;
    }
    return each && controls == N;
}

inline constexpr auto kWindowLabelNames = [] {
    std::array<std::string_view, kMiddleLabels.size() + 1> names{};
    for (std::size_t i = 0; i < kMiddleLabels.size(); ++i)
        names[i] = kMiddleLabels[i].name;
    names.back() = kCardNumberLabel.name;
    return names;
}();
static_assert(stacksEachControlOnce(kWindowStacking, false, kWindowLabelNames, kWindowControls),
              "the window's stacking order holds each of its controls once");
static_assert(stacksEachControlOnce(kFrameStacking, true, kFrameControls),
              "the frame's stacking order holds each of its controls once");

} // namespace faclayout
