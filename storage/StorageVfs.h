#pragma once

namespace nv {

// Makes the default SQLite VFS one that wraps the system's and gives every page of a write-ahead
// log index real disk blocks before SQLite maps it. SQLite extends the index by writing one byte
// per memory page; on a file system with blocks smaller than a page the rest of the page stays a
// hole, and the first store into it on a full disk kills the process with SIGBUS. With the blocks
// reserved first, a full disk is an ordinary SQLITE_FULL. Idempotent; done before main as well.
void InstallStorageVfs();

} // namespace nv
