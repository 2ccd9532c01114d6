#pragma once
// The preference store on an open, checked SQLite file.
//
// Rules:
// - A set goes into the pending values, and every pending value is written in
//   one transaction; they stay pending until that transaction has landed in
//   the file on its own (the log checkpointed into it), and reads answer from
//   them meanwhile.
// - A write waits for another program's lock at most kFrameWaitMs, so a frame
//   is never held up longer; past that the values stay pending.
// - Pending values are written again with every later set and whenever
//   retryPendingWrites() is called; a failed deleteAll is pending the same way
//   and hides the file's keys meanwhile. Row changes of the game's other
//   tables wait among them, are written in the same transaction after them,
//   and count as pending writes; they are never read back from here.
// - With a durable copy (a page's), a write that landed in the file starts a
//   copy, and its values stay pending until the copy holds them. One copy at a
//   time: values set meanwhile go in the next, started as this one answers. A
//   failed copy is a failed write (told through status(), tried again).
// - Closing the store gives what is still pending one last write that waits
//   for another program's lock up to kClosingWaitMs (no frame is held up any
//   more); what does not land even then is named in the log.
// - Reads answer from the file's keys read whole, read again only after a
//   write or when another program has changed the file (SQLite's
//   data_version), so another copy's unlock is seen at the next read.
// - A value longer than kLongestValue bytes reads as absent, costs one load
//   each time the file is read whole (never one per key read), and nothing
//   rewrites it.
#include <memory>

#include "platform/store/sqlite_handles.h"

namespace dressup {

// How long a write waits for another program's lock before its values go pending.
inline constexpr int kFrameWaitMs = 8;
// How long the last write at closing waits for it.
inline constexpr int kClosingWaitMs = 2000;

// Null when a statement cannot be prepared (the file's schema is not the game's).
std::unique_ptr<PreferenceStore> makeSqliteStore(Db db, StoreStatus status, DurableCopy copy = {});

} // namespace dressup
