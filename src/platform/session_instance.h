#pragma once

#include <string>

// The one desktop program of a user's session, where no session bus names it (Windows, and Linux
// without a session bus): a claim held until the process ends, and the local channel's name on
// which the claimant listens for a second start and for the control commands.

// False when another process of this user's session holds the claim.
bool ClaimSessionInstance();

// The channel's name, the user's and the session's own.
std::string SessionControlName();
