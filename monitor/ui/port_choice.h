// Runs the port dialog and tells the user what became of the choice.
#pragma once

// At the first start: the prompt before the monitor window exists. The
// user hears of the choice only when it could not be stored; the run goes
// on with it all the same.
void AskForFirstPort();

// From the Port button: the choice applies from the next start, or, when it
// could not be stored, not at all, and the user is told which.
void AskForNextPort();
