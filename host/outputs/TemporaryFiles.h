#pragma once
// The names of the temporary files a run has made and not yet renamed or removed, kept where a
// signal handler can reach them: a process that must end at once (a signal repeated in haste)
// removes them all with unlink, which a handler may call, so no temporary outlives the process.
// The table has a fixed size and no allocation; a temporary it has no room for is still removed
// on every orderly way out, only not on an immediate one.

namespace aw {

// Remembers `path`; returns the slot to forget it by, or -1 when the table is full or the path
// too long.
int rememberTemporary(const char* path);
// Forgets the slot (-1 is harmless).
void forgetTemporary(int slot);
// Removes every remembered file; async-signal-safe.
void removeRememberedTemporaries();

}  // namespace aw
