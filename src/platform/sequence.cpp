// Sequences: the one piece kept out of line (see Sequence::ResumeFromHandOver in sequence.h).
#include "platform/sequence.h"

namespace engine {

void Sequence::ResumeFromHandOver(std::coroutine_handle<promise_type> next) noexcept { next.resume(); }

}  // namespace engine
