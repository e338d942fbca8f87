#pragma once

// A (column, line) position, both 1-based; an end column is exclusive.
struct TPoint
{
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint &, const TPoint &) = default;
};

constexpr TPoint Point(int X, int Y)
{
    return TPoint{X, Y};
}
