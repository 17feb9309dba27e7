#pragma once
// The page's address as a run's options: ?start-time=3600&speed=2 means what --start-time 3600
// --speed 2 means on the command line, each value checked by its option's own parser and the
// whole held to the same rules (?look=crt&look-set=glow=0.3 as --look crt --look-set glow=0.3);
// ?pattern=N or #N starts the show at row N; ?keys= is a key script played into the page. The
// parameters are the options the option table gives the page. A parameter the page does not know
// (one a sharing site adds, ?utm_source= or ?fbclid=) is left aside; a known one with a bad value
// is refused in the page's words, naming the parameter as written and what it may be.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/options/CommandLine.h"  // Options, UsageError
#include "host/options/KeyScript.h"

namespace aw {

// search: the address's search part ("?start-time=3600"), hash: its fragment ("#5"), each with
// or without its leading character. A parameter given twice counts once, as its last value
// (without-mode and look-set, given once per mode or setting, count every time); the fragment
// comes after the search part, so #N wins over ?pattern=. The names of the parameters left aside
// go to `ignored`, as written (decoded), once each. Throws UsageError.
Options pageOptions(std::string_view search, std::string_view hash = {}, std::vector<std::string>* ignored = nullptr);

}  // namespace aw
