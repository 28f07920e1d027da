#pragma once

// Failures of the measures engine. Broken expectations of the engine (a
// missing row to copy, a filter mode it cannot apply, an item text that does
// not decode) name the engine's unit, "UProposalEngine", in their text.

#include "platform/Exception.h"

class EProposalEngineError : public qern::Exception {
public:
    using Exception::Exception;
};

// A broken expectation: "UProposalEngine: " followed by what was expected.
[[noreturn]] void RaiseProposalEngineAssertion(const QString& expectation);
