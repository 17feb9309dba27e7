#pragma once
// Text for a terminal (its title, the program's messages) in the terminal's encoding: UTF-8 where
// the locale's character set is UTF-8, plain ASCII elsewhere, where a dash becomes "-", a few
// other marks their ASCII look-alikes and any other character "?". Either way no byte 0x80-0x9F
// goes out raw: a terminal that is not in UTF-8 takes those as C1 controls (0x9D starts an OSC,
// which swallows what follows), and one in UTF-8 shows a stray byte as a mark of its own.
// Control characters below 0x80 pass through: escaping them is the caller's job (printable()).
#include <string>
#include <string_view>

namespace aw {

enum class TerminalEncoding { ascii, utf8 };

// The encoding the environment's locale names (setlocale(LC_CTYPE, "") then nl_langinfo(CODESET)),
// read afresh each call; the process's locale is left as it was.
TerminalEncoding encodingFromLocale();
// The same, read once for the run (the first call decides).
TerminalEncoding terminalEncoding();

// `utf8` (text as the program writes it) in `encoding`. Bytes that are not UTF-8 become "?".
std::string terminalText(std::string_view utf8, TerminalEncoding encoding);
// In terminalEncoding().
std::string terminalText(std::string_view utf8);

}  // namespace aw
