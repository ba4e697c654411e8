#include "tools/import/polyfill.h"

#include <cmath>

namespace {

double Dot(const TDVec& a, const TDVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TDVec Cross(const TDVec& a, const TDVec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

TDVec Sub(const TDVec& a, const TDVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Twice the signed area of the triangle a, b, c seen along n.
double Turn(const TDVec& a, const TDVec& b, const TDVec& c, const TDVec& n) { return Dot(Cross(Sub(b, a), Sub(c, a)), n); }

bool FlatConvexQuad(const std::vector<TDVec>& p, const std::vector<int>& order, const TDVec& n) {
    const double scale = Length(n);
    for (int i = 0; i < 4; ++i) {
        const TDVec& a = p[order[i]];
        const TDVec& b = p[order[(i + 1) % 4]];
        const TDVec& c = p[order[(i + 2) % 4]];
        if (Turn(a, b, c, n) <= 1e-9 * scale * scale) return false;
        // Every corner within a thousandth of the face's size of its plane.
        const double off = Dot(Sub(p[order[(i + 3) % 4]], a), n) / scale;
        if (std::fabs(off) > 1e-3 * std::sqrt(scale)) return false;
    }
    return true;
}

bool Same(const TDVec& a, const TDVec& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Strictly inside: a corner on an edge, or at a corner (where a hole's bridge meets the
// outline twice), does not spoil an ear.
bool InsideTriangle(const TDVec& p, const TDVec& a, const TDVec& b, const TDVec& c, const TDVec& n) {
    if (Same(p, a) || Same(p, b) || Same(p, c)) return false;
    return Turn(a, b, p, n) > 0 && Turn(b, c, p, n) > 0 && Turn(c, a, p, n) > 0;
}

}  // namespace

TDVec NewellNormal(const std::vector<TDVec>& p) {
    TDVec n{0, 0, 0};
    for (size_t i = 0; i < p.size(); ++i) {
        const TDVec& a = p[i];
        const TDVec& b = p[(i + 1) % p.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

std::vector<std::vector<int>> SplitPolygon(const std::vector<TDVec>& corners, const TDVec& front) {
    std::vector<std::vector<int>> out;
    const int count = static_cast<int>(corners.size());
    if (count < 3) return out;
    TDVec n = NewellNormal(corners);
    if (Length(n) == 0) return out;
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i) order[i] = i;
    if (Dot(n, front) < 0) {  // wound the other way round from where the face looks
        for (int i = 0; i < count; ++i) order[i] = count - 1 - i;
        n = {-n.x, -n.y, -n.z};
    }
    if (count == 3 || (count == 4 && FlatConvexQuad(corners, order, n))) {
        out.push_back(order);
        return out;
    }
    std::vector<int> left = order;
    while (left.size() > 3) {
        const size_t m = left.size();
        size_t ear = m;
        for (size_t i = 0; i < m && ear == m; ++i) {
            const TDVec& a = corners[left[(i + m - 1) % m]];
            const TDVec& b = corners[left[i]];
            const TDVec& c = corners[left[(i + 1) % m]];
            if (Turn(a, b, c, n) <= 0) continue;
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                if (j == i || j == (i + 1) % m || j == (i + m - 1) % m) continue;
                empty = !InsideTriangle(corners[left[j]], a, b, c, n);
            }
            if (empty) ear = i;
        }
        if (ear == m) ear = 0;  // nothing clean left (a twisted face): cut on
        out.push_back({left[(ear + m - 1) % m], left[ear], left[(ear + 1) % m]});
        left.erase(left.begin() + static_cast<long>(ear));
    }
    if (Turn(corners[left[0]], corners[left[1]], corners[left[2]], n) != 0) out.push_back(left);
    return out;
}
