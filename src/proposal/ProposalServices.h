#pragma once

// Installs what the services need of the measures engine (the count of a
// file's recommended notes). The application's start-up and the proposal
// tests call it; a static initialiser would be dropped with the unused object
// file of a static library.
void RegisterProposalServices();
