#pragma once

// Identifiers of the program's resources.
#define VELTORA_APP_ICON 101
