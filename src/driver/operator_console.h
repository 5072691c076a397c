// The operator's keyboard commands during assembly and the common stop.
#pragma once

namespace ma85 {

struct AssemblerState;

/// Looks for an Esc between lines (throttled by keyboardPollMask).
void pollKeyboard(AssemblerState& s);
/// Reads and carries out one command after Esc.
void operatorConsole(AssemblerState& s);
void showActiveCommands(AssemblerState& s);
/// Creates the disk listing file if it is not open yet.
void openDiskListing(AssemblerState& s);
/// Stops the run: object file (and disk listing) closed and deleted, operatorState 0xFF.
void stopRun(AssemblerState& s);

}  // namespace ma85
