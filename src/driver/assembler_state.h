// All state of one run of the assembler, one part per subsystem.
#pragma once

#include "assembler/pass_check.h"
#include "diag/diagnostics.h"
#include "directives/conditional_state.h"
#include "directives/linkage_state.h"
#include "directives/section_state.h"
#include "driver/driver_state.h"
#include "expr/expr_state.h"
#include "isa8085/isa_state.h"
#include "listing/listing_state.h"
#include "macro/macro_state.h"
#include "object/object_state.h"
#include "platform/platform.h"
#include "source/source_state.h"
#include "statement/line_state.h"
#include "statement/scan_state.h"
#include "statement/symbol_table.h"

namespace ma85 {

struct AssemblerState;

/// Sees every statement once it has been handled, before it is listed (tests; null in the
/// program).
class LineObserver {
 public:
  virtual ~LineObserver() = default;
  /// A line has been taken (either pass), before the keyboard poll of its heading check.
  virtual void lineTaken(const AssemblerState&) {}
  /// A statement of pass 2.
  virtual void lineDone(const AssemblerState& s) = 0;
  /// A statement of pass 1, for a comparison of the passes.
  virtual void passOneLineDone(const AssemblerState&) {}
};

struct AssemblerState {
  explicit AssemblerState(Platform& p) : platform(p) {}
  AssemblerState(const AssemblerState&) = delete;
  AssemblerState& operator=(const AssemblerState&) = delete;

  Platform& platform;  // the only way out to console, printer, files and clock
  DriverState driver;
  SourceState source;
  LineState line;
  ScanState scan;
  SymbolTable symbols;
  ExprState expr;
  SectionState sections;
  ConditionalState conditional;
  LinkageState linkage;
  MacroState macro;
  IsaState isa;
  ObjectState object;
  ListingState listing;
  Diagnostics diag;
  PassCheckState passCheck;
  LineObserver* observer = nullptr;
};

}  // namespace ma85
