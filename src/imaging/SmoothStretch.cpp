#include "SmoothStretch.h"

namespace lupix {

float TriangleFilter(float) { return 0.0f; }
std::uint8_t ClampByte(float) { return 0; }
void CopyColorTable(const gdi::Bitmap&, gdi::Bitmap&) {}
bool SmoothStretch(const gdi::Bitmap&, gdi::Bitmap&, int, int, int, int, std::string*) { return false; }

} // namespace lupix
