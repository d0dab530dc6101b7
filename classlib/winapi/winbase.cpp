// The platform calls that need no window system: rectangles and heap strings.
#include <kiv/winapi/wintypes.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace kiv {

BOOL IntersectRect(TRect *Dest, const TRect *A, const TRect *B) {
  if (!Dest || !A || !B) return FALSE;
  // Built in a local before Dest is written, so Dest may be the same rectangle as A or B.
  TRect R = Rect(std::max(A->Left, B->Left), std::max(A->Top, B->Top), std::min(A->Right, B->Right),
                 std::min(A->Bottom, B->Bottom));
  // Rectangles that only touch don't overlap: 0..10 and 10..20 give Left = Right = 10.
  if (R.Left >= R.Right || R.Top >= R.Bottom) {
    *Dest = TRect{};
    return FALSE;
  }
  *Dest = R;
  return TRUE;
}

BOOL OffsetRect(TRect *R, int DX, int DY) {
  if (!R) return FALSE;
  *R = Rect(R->Left + DX, R->Top + DY, R->Right + DX, R->Bottom + DY);
  return TRUE;
}

// Each side moves, so DX = 2 widens by 4; negative values shrink.
BOOL InflateRect(TRect *R, int DX, int DY) {
  if (!R) return FALSE;
  *R = Rect(R->Left - DX, R->Top - DY, R->Right + DX, R->Bottom + DY);
  return TRUE;
}

char *StrNew(const char *S) {
  // An empty string also yields nullptr, with nothing allocated.
  if (!S || !*S) return nullptr;
  size_t N = std::strlen(S);
  char *Copy = new char[N + 1];
  std::memcpy(Copy, S, N + 1);
  return Copy;
}

// Frees with delete[] to match StrNew's new[]; nullptr is fine.
void StrDispose(char *S) {
  delete[] S;
}

} // namespace kiv
