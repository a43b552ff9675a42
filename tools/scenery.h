// SPDX-License-Identifier: MIT
#pragma once
// The two full-screen pictures: the play field and the title screen.

#include "canvas.h"

// A wooden tabletop seen from above, dark along the top and bottom edges where the
// status display sits.
Picture make_back();
// The title screen, drawn in the colours of make_logo_palette().
Picture make_logo();
