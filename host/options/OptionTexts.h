#pragma once
// The texts made from the option table: --help, the README's table of options, and the pieces of
// the messages that list options.
#include <span>
#include <string>
#include <string_view>

#include "host/options/OptionTable.h"

namespace aw {

// A row's text with its placeholders filled from the row: {low}, {high} and {default} (a rate as
// 2M, a choice by its name), {default:GiB}; its choices as {choices} ("a, b or c"),
// {choices-serial} ("a, b, or c"), {choices-marked} ("a (default), b or c") or {choices-code}
// (the README's "`a`, `b`, `c`"); and {patterns} (how many), {report} (what --report takes) and
// {key-names} (the key script's names).
std::string optionText(const OptionRow& row, std::string_view text);

// The usage, as --help prints it before the exit statuses.
std::string usageLines();
// A term and what it means, for the man page's lists besides its options.
struct ManEntry {
    std::string_view term;
    std::string_view text;
};

// What the man page says besides its options (tools/man/WriteManPage.cpp gives them).
struct ManPageParts {
    std::string_view version;                       // "1.0.0"
    std::string_view summary;                       // NAME's words after "arcweavers \-"
    std::span<const std::string_view> description;  // DESCRIPTION's paragraphs
    std::span<const ManEntry> keys, exitStatuses, environment;
    std::string_view seeAlso;                       // "ffmpeg(1), ..."
};

// The man page (roff, section 6): NAME, SYNOPSIS, DESCRIPTION, then OPTIONS with every row of the
// option table in --help's groups and words, then KEYS, EXIT STATUS, ENVIRONMENT and SEE ALSO.
std::string manPage(const ManPageParts& parts);
// The README's table of options, from its head line to its last row, each line ending in '\n'.
std::string readmeOptionsTable();

// "--start-time, --without-mode, --trace, --trace-limit": what --report takes besides itself and
// the headless run it is.
std::string reportTakesText();
// "start-time, speed, ... and keys": the page's parameters.
std::string pageTakesText();

}  // namespace aw
