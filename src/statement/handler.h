// The form of every directive handler and instruction encoder: the run's state is its one
// parameter.
#pragma once

namespace ma85 {

struct AssemblerState;

using Handler = void (*)(AssemblerState&);

}  // namespace ma85
