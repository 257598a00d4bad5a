// A font of known glyph sizes for the GUI tests that measure text.
#pragma once

class Font;

// Glyphs 'A' to 'Z' are 8 pixels wide, the space 4; lines are 12 apart. The caller destroys it.
Font* MakeMeasuringFont();
