/*
 * Turns rows of the option table into text for people to read: the usage, the man page, the README
 * table and fragments of messages. The words come from the table with placeholders in braces,
 * which optionText fills by looking them up in kPlaceholders and formatting the row's own numbers.
 * The usage and the man page both walk usageEntries, so they agree on order, groups and which
 * options share an entry. The README table walks the rows itself and merges them by another rule.
 * Every call builds its string afresh from constant tables, so calls need no order.
 */
#include "host/options/OptionTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "host/options/KeyScript.h"
#include "patterns/PatternTable.h"

namespace aw {

namespace {

// The shortest plain decimal that reads back as v: 0.25, 86399.999, 10000000.
std::string decimalText(double v) {
    char text[64];
    // Tries ever more decimals until the text reads back as exactly v: 0.25 gives "0", then "0.2",
    // then "0.25", and stops. If none reads back, the text with 16 decimals stands.
    for (int digits = 0; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*f", digits, v);
        if (std::strtod(text, nullptr) == v) break;
    }
    return text;
}

// Bytes a second as the command line may write them: 1k, 2M, 1000M.
std::string rateText(double v) {
    // Millions are tried first, since a multiple of a million is also one of a thousand: 2000000
    // becomes 2M rather than 2000k, while 2500000 fails here and becomes 2500k.
    if (std::fmod(v, 1e6) == 0) return decimalText(v / 1e6) + "M";
    if (std::fmod(v, 1e3) == 0) return decimalText(v / 1e3) + "k";
    return decimalText(v);
}

// Limits and defaults are stored as doubles whatever the kind. For a choice the double is an index
// into the row's choices, so it must be below their number.
std::string valueText(const OptionRow& row, double v) {
    if (row.kind == ValueKind::rate) return rateText(v);
    if (row.kind == ValueKind::choice) return std::string(row.choices[static_cast<std::size_t>(v)]);
    return decimalText(v);
}

// Items joined by ", " and `last` before the last one.
std::string listed(const std::vector<std::string>& items, std::string_view last) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The first item is tested before the last, so a lone item gets no joiner. Two items get
        // just `last` between them, "a or b", and an empty list gives an empty string.
        out += (i == 0 ? "" : i + 1 == items.size() ? std::string(last) : ", ") + items[i];
    }
    return out;
}

std::vector<std::string> choiceNames(const OptionRow& row, std::string_view before = "", std::string_view after = "") {
    std::vector<std::string> names;
    for (const std::string_view choice : row.choices) {
        names.push_back(std::string(before) + std::string(choice) + std::string(after));
    }
    return names;
}

// A fill that returns nullopt says the row has no such value, and optionText then leaves the
// placeholder as written.
struct Placeholder {
    std::string_view key;
    std::optional<std::string> (*fill)(const OptionRow& row);
};

// Keys are compared whole, so "default:GiB" is a key of its own and not "default" with a suffix.
// The lambdas capture nothing, which lets them convert to plain function pointers.
constexpr Placeholder kPlaceholders[] = {
    {"low", [](const OptionRow& r) -> std::optional<std::string> { return valueText(r, r.low); }},
    {"high", [](const OptionRow& r) -> std::optional<std::string> { return valueText(r, r.high); }},
    {"default",
     [](const OptionRow& r) -> std::optional<std::string> {
         if (!r.byDefault) return std::nullopt;
         return valueText(r, *r.byDefault);
     }},
    {"headless-default",
     [](const OptionRow& r) -> std::optional<std::string> {
         if (!r.headlessDefault) return std::nullopt;
         return valueText(r, *r.headlessDefault);
     }},
    {"default:GiB",
     [](const OptionRow& r) -> std::optional<std::string> {
         if (!r.byDefault) return std::nullopt;
         // 1u << 30 is the bytes in one GiB, so a default of 2147483648 reads "2 GiB".
         return decimalText(*r.byDefault / (1u << 30)) + " GiB";
     }},
    {"choices", [](const OptionRow& r) -> std::optional<std::string> { return listed(choiceNames(r), " or "); }},
    {"choices-serial",
     [](const OptionRow& r) -> std::optional<std::string> { return listed(choiceNames(r), ", or "); }},
    {"choices-marked",
     [](const OptionRow& r) -> std::optional<std::string> {
         if (!r.byDefault) return std::nullopt;
         std::vector<std::string> names = choiceNames(r);
         // The mark is added before joining, so it stays with its item: a default of 1 among a, b,
         // c gives "a, b (default) or c".
         names[static_cast<std::size_t>(*r.byDefault)] += " (default)";
         return listed(names, " or ");
     }},
    {"choices-code",
     [](const OptionRow& r) -> std::optional<std::string> { return listed(choiceNames(r, "`", "`"), ", "); }},
    {"patterns", [](const OptionRow&) -> std::optional<std::string> { return std::to_string(kPatternCount); }},
    {"report", [](const OptionRow&) -> std::optional<std::string> { return reportTakesText(); }},
    {"key-names", [](const OptionRow&) -> std::optional<std::string> { return keyNamesText(); }},
};

// The rows that a list names, in the order it names them.
template <class Place>
std::vector<const OptionRow*> rowsListed(Place place) {
    std::vector<const OptionRow*> rows;
    for (const OptionRow& row : kOptionTable) {
        // A place of zero leaves the row out, so places count from 1.
        if (place(row) > 0) rows.push_back(&row);
    }
    // std::sort doesn't keep the order of equal items, so two rows need different places for their
    // order to be settled.
    std::sort(rows.begin(), rows.end(), [&](const OptionRow* a, const OptionRow* b) { return place(*a) < place(*b); });
    return rows;
}

std::string label(const OptionRow& row) {
    return std::string(row.name) + (row.value.empty() ? "" : " " + std::string(row.value));
}

// A README table cell: a '|' in it is written \|, as a table's cells need.
std::string cell(std::string_view text) {
    std::string out;
    for (const char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

// Text as roff reads it: backslashes and minus signs escaped (so that an option's "--" stays two
// ASCII hyphens), each character past ASCII by its code point, a line break as a space, and a
// line that would start a request guarded.
std::string roff(std::string_view text) {
    // \& prints nothing but keeps the dot or quote from being first on its line. Checking the
    // start of the text is enough, because line breaks inside it become spaces below.
    std::string out = text.starts_with('.') || text.starts_with('\'') ? "\\&" : "";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else if (c == '\n') {
            out += ' ';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A UTF-8 sequence: its lead byte says how many bytes follow.
            const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            // The mask drops the lead byte's length bits: 0x1F, 0x0F or 0x07 for one, two or three
            // following bytes. For C3 A9 that leaves 3, and 3 << 6 | 0x29 is E9, written \[u00E9].
            unsigned code = c & (0x3F >> more);
            // Advancing i here keeps the outer loop from reading the following bytes as
            // characters. The size check ends a sequence that the text cuts short.
            for (int k = 0; k < more && i + 1 < text.size(); ++k) code = code << 6 | (text[++i] & 0x3F);
            char name[16];
            std::snprintf(name, sizeof name, "\\[u%04X]", code);
            out += name;
        }
    }
    return out;
}

// A row's names as the man page sets them: "\fB\-h\fR, \fB\-\-help\fR", "\fB\-\-look\fR \fINAME\fR".
std::string manLabel(const OptionRow& row) {
    std::string out = row.alias.empty() ? "" : "\\fB" + roff(row.alias) + "\\fR, ";
    out += "\\fB" + roff(row.name) + "\\fR";
    return row.value.empty() ? out : out + " \\fI" + roff(row.value) + "\\fR";
}

// A usage heading as a subsection's title: "Outputs", without its colon.
std::string manHeading(std::string_view heading) {
    std::string out(heading.substr(0, heading.ends_with(':') ? heading.size() - 1 : heading.size()));
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    // The quotes keep a heading of several words together as one macro argument.
    return "\"" + roff(out) + "\"";
}

std::string manList(std::string_view title, std::span<const ManEntry> entries) {
    std::string out = ".SH " + std::string(title) + "\n";
    // .TP takes the next line as the term and what follows as its indented text. The term must
    // therefore fit on one line, which roff ensures by turning line breaks into spaces.
    for (const ManEntry& e : entries) out += ".TP\n.B " + roff(e.term) + "\n" + roff(e.text) + "\n";
    return out;
}

}  // namespace

std::string optionText(const OptionRow& row, std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // Without a closing brace, close is npos and the '{' is copied like any other character.
        const std::size_t close = text[i] == '{' ? text.find('}', i) : std::string_view::npos;
        if (close != std::string_view::npos) {
            const std::string_view key = text.substr(i + 1, close - i - 1);
            const auto p = std::find_if(std::begin(kPlaceholders), std::end(kPlaceholders),
                                        [&](const Placeholder& p) { return p.key == key; });
            if (p != std::end(kPlaceholders)) {
                if (const std::optional<std::string> filled = p->fill(row)) {
                    out += *filled;
                    // Scanning resumes after the closing brace, so braces in a filled value are
                    // not expanded again.
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown key or an absent value also ends up here. Just one character is copied, so a
        // placeholder further in is still found: in "{a{low}", the key "a{low" fails, then {low}
        // is filled.
        out += text[i++];
    }
    return out;
}

namespace {

// The usage's entries in the table's order, for --help and the man page: an option with its help,
// or the options side by side in one group that need no words, which share an entry.
struct UsageEntry {
    // Never empty. The pointers lead into kOptionTable, and front() decides the entry's heading
    // and whether it has help.
    std::vector<const OptionRow*> rows;
    bool startsGroup = false;  // the first entry of its group, after the group's heading
};

std::vector<UsageEntry> usageEntries() {
    std::vector<UsageEntry> entries;
    // No group has this number, as groups index kUsageGroups, so the first row starts one.
    int group = -1;
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        const OptionRow& row = kOptionTable[i];
        UsageEntry entry{{&row}, row.group != group};
        group = row.group;
        // Gathers the following rows while they too lack help and stay in the group. With help
        // "x", "", "" in one group, the result is two entries, of one row and of two. Stopping at
        // the group's end keeps the next heading from being lost.
        while (row.help.empty() && i + 1 < kOptionCount && kOptionTable[i + 1].help.empty() &&
               kOptionTable[i + 1].group == group) {
            entry.rows.push_back(&kOptionTable[++i]);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The entry's options, each as `write` gives it, joined by ", ".
template <class Write>
std::string joinedLabels(const UsageEntry& entry, Write write) {
    std::string names;
    for (const OptionRow* row : entry.rows) names += (names.empty() ? "" : ", ") + write(*row);
    return names;
}

}  // namespace

std::string usageLines() {
    constexpr std::size_t kHelpColumn = 27;
    std::string out = std::string(kUsageHead) + "\n";
    for (const UsageEntry& entry : usageEntries()) {
        const OptionRow& row = *entry.rows.front();
        if (entry.startsGroup) out += std::string(kUsageGroups[row.group]) + "\n";
        if (row.help.empty()) {
            out += "  " + joinedLabels(entry, label) + "\n";
            continue;
        }
        std::string line = "  " + label(row);
        // A label too long for the column still gets one space before its help, and pushes that
        // first line to the right.
        line.resize(std::max(kHelpColumn, line.size() + 1), ' ');
        const std::string help = optionText(row, row.help);
        // Each line of the help is written on its own. For "ab\ncd", end is 2 and then 5, and
        // start becomes 6, past the size, which ends the loop.
        for (std::size_t start = 0; start <= help.size();) {
            const std::size_t end = std::min(help.find('\n', start), help.size());
            out += line + help.substr(start, end - start) + "\n";
            // From the second line on, blanks stand where the label was.
            line.assign(kHelpColumn, ' ');
            start = end + 1;
        }
    }
    return out + std::string(kUsageTail) + "\n";
}

std::string manPage(const ManPageParts& parts) {
    std::string out = ".TH ARCWEAVERS 6 \"\" \"arcweavers " + roff(parts.version) + "\" \"Games\"\n";
    out += ".SH NAME\narcweavers \\- " + roff(parts.summary) + "\n";
    out += ".SH SYNOPSIS\n.B arcweavers\n[\\fIoptions\\fR]\n";
    out += ".SH DESCRIPTION\n";
    for (std::size_t i = 0; i < parts.description.size(); ++i) {
        // .PP goes between paragraphs, as .SH already begins the first one.
        out += (i == 0 ? "" : ".PP\n") + roff(parts.description[i]) + "\n";
    }
    out += ".SH OPTIONS\n";
    for (const UsageEntry& entry : usageEntries()) {
        const OptionRow& row = *entry.rows.front();
        if (entry.startsGroup) out += ".SS " + manHeading(kUsageGroups[row.group]) + "\n";
        if (row.help.empty()) {
            out += ".PP\n" + joinedLabels(entry, manLabel) + "\n";  // side by side, as in --help
            continue;
        }
        // Placeholders are filled before escaping. The other way round, roff would turn the '-' in
        // a key such as {choices-marked} into "\-" and the key would no longer match. The filled
        // values need escaping as well.
        out += ".TP\n" + manLabel(row) + "\n" + roff(optionText(row, row.help)) + "\n";
    }
    out += manList("KEYS", parts.keys) + manList("EXIT STATUS", parts.exitStatuses) +
           manList("ENVIRONMENT", parts.environment);
    return out + ".SH SEE ALSO\n" + roff(parts.seeAlso) + "\n";
}

std::string readmeOptionsTable() {
    std::string out = "| option | range | meaning |\n|---|---|---|\n";
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        const OptionRow& row = kOptionTable[i];
        // `row` stays the first of the merged rows, so its kind gives the range for the whole
        // line. Unlike usageEntries, the merging looks at `meaning` and crosses group borders.
        std::string names = "`" + label(row) + "`";
        // Options that need no words share a row.
        while (row.meaning.empty() && i + 1 < kOptionCount && kOptionTable[i + 1].meaning.empty()) {
            names += ", `" + label(kOptionTable[++i]) + "`";
        }
        std::string line = "|";
        // The ranges are indexed by the kind's numeric value, so kReadmeRangeOfKind must keep the
        // order of ValueKind.
        for (const std::string& text : {names, optionText(row, kReadmeRangeOfKind[static_cast<int>(row.kind)]),
                                        optionText(row, row.meaning)}) {
            // An empty text still gets its closing bar, which keeps later cells in their columns.
            line += text.empty() ? " |" : " " + cell(text) + " |";
        }
        out += line + "\n";
    }
    return out;
}

std::string reportTakesText() {
    std::string out;
    for (const OptionRow* row : rowsListed([](const OptionRow& r) { return r.reportListed; })) {
        out += (out.empty() ? "" : ", ") + std::string(row->name);
    }
    return out;
}

std::string pageTakesText() {
    std::vector<std::string> names;
    // A row that the page doesn't take counts as place 0, whatever its page entry says, and so is
    // left out.
    const auto place = [](const OptionRow& r) { return r.hosts & hosts::page ? r.page.listed : 0; };
    for (const OptionRow* row : rowsListed(place)) {
        // Drops the leading "--", so a listed name needs at least those two characters; substr
        // throws on a shorter one.
        names.push_back(std::string(row->name.substr(2)));
    }
    return listed(names, " and ");
}

}  // namespace aw
