/*
 * Supplies the value types for points and rectangles plus free functions that forward to their
 * members or combine two rectangles, with emptiness decided in one place, IsEmpty.
 */
#pragma once
// Geometry records shared by the window calls. Rectangles are half-open: a TRect covers the
// pixels Left..Right-1 and Top..Bottom-1.

#include <algorithm>

struct TPoint {
  int X = 0;
  int Y = 0;
  constexpr TPoint() = default;
  constexpr TPoint(int AX, int AY) : X(AX), Y(AY) {}
  constexpr bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr TRect() = default;
  constexpr TRect(int L, int T, int R, int B) : Left(L), Top(T), Right(R), Bottom(B) {}
  // Negative when Right is less than Left; nothing here reorders the edges, so test IsEmpty before
  // using it as a size.
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(const TPoint& P) const {
    return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom;
  }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  // This corner lies just outside the rectangle, so Contains returns false for it.
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr void Offset(int DX, int DY) { Left += DX; Right += DX; Top += DY; Bottom += DY; }
  // Compares raw edges, so two empty rectangles with different coordinates are unequal.
  constexpr bool operator==(const TRect&) const = default;
};

using POINT = TPoint;
using RECT = TRect;

inline TRect Rect(int L, int T, int R, int B) { return TRect(L, T, R, B); }
// Takes a size where Rect takes edges: Bounds(10, 20, 30, 40) has Right 40 and Bottom 60.
inline TRect Bounds(int L, int T, int W, int H) { return TRect(L, T, L + W, T + H); }
inline TPoint Point(int X, int Y) { return TPoint(X, Y); }

// The common part of two rectangles; false (and an empty Dest) when they do not overlap.
inline bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B) {
  // The result is built before it is assigned, so Dest may be A or B itself.
  Dest = TRect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
               std::min(A.Bottom, B.Bottom));
  if (Dest.IsEmpty()) { Dest = TRect(); return false; }
  return true;
}
inline bool UnionRect(TRect& Dest, const TRect& A, const TRect& B) {
  // An empty input is skipped so its coordinates cannot stretch the result: (0,0,0,0) with
  // (10,10,20,20) gives (10,10,20,20). If both are empty, Dest takes B's edges unchanged, not
  // zeros.
  if (A.IsEmpty()) Dest = B;
  else if (B.IsEmpty()) Dest = A;
  else
    Dest = TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                 std::max(A.Bottom, B.Bottom));
  return !Dest.IsEmpty();
}
inline bool PtInRect(const TRect& R, const TPoint& P) { return R.Contains(P); }
inline bool OffsetRect(TRect& R, int DX, int DY) { R.Offset(DX, DY); return true; }
inline bool IsRectEmpty(const TRect& R) { return R.IsEmpty(); }
