// The demonstration's resources: its form descriptions, the question-mark glyph and its icon.
#pragma once

void RegisterDemoResources();
