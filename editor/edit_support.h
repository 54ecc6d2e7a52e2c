// Steps that every editor of the record ends with.
#pragma once

// Drops every key still waiting, the second code of an extended key that ended an input
// included, so that nothing typed during an edit leaks into the main loop.
void discard_waiting_keys();
// Writes Kolmi1 as the current record (on the disk before the editor waits again) and reads it
// back, so that what the screen shows next is what the catalog holds.
void store_current_record();
