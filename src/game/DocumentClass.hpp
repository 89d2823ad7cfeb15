#pragma once
// The class of the main object that the start-up actually makes: a Main that attaches itself to
// the stage as soon as it is made.

#include "game/Main.hpp"

class DocumentClass : public Main {
    PM_CLASS(DocumentClass)
public:
    /// Runs Main's constructor, then the engine's attachment to the stage (first resize, init).
    DocumentClass();
};
