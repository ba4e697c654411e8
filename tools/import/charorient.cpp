#include "tools/import/charorient.h"

#include <algorithm>
#include <cmath>

namespace {

TDVec Axis(int i, double sign) {
    TDVec v{0, 0, 0};
    (i == 0 ? v.x : i == 1 ? v.y : v.z) = sign;
    return v;
}

double Get(const TDVec& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
double Dot(const TDVec& a, const TDVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
int Index(const TDVec& a) { return std::fabs(a.x) > 0.5 ? 0 : std::fabs(a.y) > 0.5 ? 1 : 2; }

double Extent(const std::vector<TDVec>& pts, int i) {
    double lo = 1e300, hi = -1e300;
    for (const TDVec& p : pts) lo = std::min(lo, Get(p, i)), hi = std::max(hi, Get(p, i));
    return pts.empty() ? 0 : hi - lo;
}

double Size(const std::vector<TDVec>& pts) { return std::max({Extent(pts, 0), Extent(pts, 1), Extent(pts, 2)}); }

TDVec Centroid(const std::vector<TDVec>& pts) {
    TDVec c{0, 0, 0};
    for (const TDVec& p : pts) c = {c.x + p.x, c.y + p.y, c.z + p.z};
    const double n = double(std::max<size_t>(1, pts.size()));
    return {c.x / n, c.y / n, c.z / n};
}

// How far each vertex moves over the cycle about the figure's centre (the travel left out).
std::vector<double> Amplitude(const TMotion& m) {
    std::vector<double> a(m.bind.size(), 0);
    const TDVec c0 = Centroid(m.frames[0]);
    for (const auto& f : m.frames) {
        const TDVec c = Centroid(f);
        for (size_t v = 0; v < m.bind.size(); ++v) {
            const TDVec d{f[v].x - c.x - (m.frames[0][v].x - c0.x), f[v].y - c.y - (m.frames[0][v].y - c0.y),
                          f[v].z - c.z - (m.frames[0][v].z - c0.z)};
            a[v] = std::max(a[v], Length(d));
        }
    }
    return a;
}

// +1 when the vertices that move most lie low along axis i (so +i is up), -1 when high.
double UpSign(const TMotion& m, int i) {
    const std::vector<double> amp = Amplitude(m);
    double mh = 0, ma = 0;
    for (size_t v = 0; v < amp.size(); ++v) mh += Get(m.bind[v], i), ma += amp[v];
    mh /= double(amp.size()), ma /= double(amp.size());
    double cov = 0;
    for (size_t v = 0; v < amp.size(); ++v) cov += (Get(m.bind[v], i) - mh) * (amp[v] - ma);
    return cov <= 0 ? 1 : -1;
}

// The moved distance of the figure along axis i over the cycle, from its poses.
double Spread(const TMotion& m, int i) {
    double s = 0;
    for (size_t v = 0; v < m.bind.size(); ++v) {
        double lo = 1e300, hi = -1e300;
        for (const auto& f : m.frames) lo = std::min(lo, Get(f[v], i)), hi = std::max(hi, Get(f[v], i));
        s += hi - lo;
    }
    return s / double(std::max<size_t>(1, m.bind.size()));
}

// The foot that is lifted moves forward: the covariance of the lower quarter's height with
// its motion along axis i, over the cycle (which closes on itself). Normalised to -1..1.
double StrideToward(const TMotion& m, const TDVec& up, int i) {
    const size_t n = m.bind.size(), frames = m.frames.size();
    if (n == 0 || frames < 3) return 0;
    std::vector<double> h(n);
    for (size_t v = 0; v < n; ++v) h[v] = Dot(m.bind[v], up);
    std::vector<double> sorted = h;
    std::sort(sorted.begin(), sorted.end());
    const double cut = sorted[n / 4];
    double shh = 0, svv = 0, shv = 0, sh = 0, sv = 0, count = 0;
    for (size_t v = 0; v < n; ++v) {
        if (h[v] > cut) continue;
        for (size_t f = 0; f < frames; ++f) {
            const TDVec& p = m.frames[f][v];
            const TDVec& q = m.frames[(f + 1) % frames][v];
            const double height = Dot(p, up), speed = Get(q, i) - Get(p, i);
            sh += height, sv += speed, shh += height * height, svv += speed * speed, shv += height * speed;
            ++count;
        }
    }
    if (count < 2) return 0;
    const double cov = shv / count - sh * sv / (count * count);
    const double vh = shh / count - sh * sh / (count * count), vv = svv / count - sv * sv / (count * count);
    return vh > 0 && vv > 0 ? cov / std::sqrt(vh * vv) : 0;
}

const char* kAxisNames[3] = {"x", "y", "z"};

}  // namespace

TAxesChoice FindAxes(const TAxesHint& hint, const TMotion* motion) {
    TAxesChoice c{hint.up, hint.front, hint.upWhy, hint.frontWhy};
    const double size = motion ? Size(motion->bind) : 0;
    const bool moves = motion && size > 0 && !motion->frames.empty() && Spread(*motion, 0) + Spread(*motion, 1) +
                                                                                Spread(*motion, 2) > 1e-3 * size;
    const TDVec t = motion ? motion->travel : TDVec{0, 0, 0};
    const bool travels = moves && Length(t) > 0.05 * size;

    // Up is taken from the walk only where the walk says something clear: the figure travels
    // or its lifted foot plainly moves one way; a clip that does neither (a fall, a fencing
    // bout) leaves the format's habit.
    bool clear = travels;
    if (moves && !travels && hint.upLevel == 0) {
        for (int up = 0; up < 3 && !clear; ++up)
            for (int i = 0; i < 3 && !clear; ++i)
                clear = i != up && std::fabs(StrideToward(*motion, Axis(up, 1), i)) > 0.4;
    }
    if (hint.upLevel == 0 && clear) {
        // The walk moves least along up and most along its front; of the two axes across
        // the front the bind pose is longer up than sideways.
        int front = 0;
        if (travels) {
            for (int i = 1; i < 3; ++i)
                if (std::fabs(Get(t, i)) > std::fabs(Get(t, front))) front = i;
        } else {
            for (int i = 1; i < 3; ++i)
                if (Spread(*motion, i) > Spread(*motion, front)) front = i;
        }
        const int a = (front + 1) % 3, b = (front + 2) % 3;
        int up = Extent(motion->bind, a) >= Extent(motion->bind, b) ? a : b;
        const int habit = Index(hint.up);
        // Nearly as long both ways (a box, a crouching figure): the format's habit decides.
        const bool tie = habit != front && Extent(motion->bind, habit) >= 0.9 * Extent(motion->bind, up);
        if (tie) up = habit;
        c.up = tie ? hint.up : Axis(up, UpSign(*motion, up));
        c.upWhy = tie ? hint.upWhy + "; the walk, along " + std::string(kAxisNames[front]) + ", agrees"
                      : std::string("found from the walk: it moves along ") + kAxisNames[front] +
                            ", and the figure is longer along " + kAxisNames[up] + " than across, its feet at " +
                            (Get(c.up, up) > 0 ? "-" : "+") + kAxisNames[up];
    }
    if (hint.frontLevel < 2 && moves) {
        const int u = Index(c.up);
        int best = -1;
        double bestValue = 0;
        std::string why;
        if (travels) {
            for (int i = 0; i < 3; ++i)
                if (i != u && std::fabs(Get(t, i)) > std::fabs(bestValue)) best = i, bestValue = Get(t, i);
            why = "the clip's root travels that way";
        } else {
            for (int i = 0; i < 3; ++i) {
                const double s = i == u ? 0 : StrideToward(*motion, c.up, i);
                if (std::fabs(s) > std::fabs(bestValue)) best = i, bestValue = s;
            }
            if (std::fabs(bestValue) < 0.2) best = -1;
            why = "the lifted foot moves that way";
        }
        if (best >= 0) {
            c.front = Axis(best, bestValue > 0 ? 1 : -1);
            c.frontWhy = why;
        }
    }
    if (std::fabs(Dot(c.up, c.front)) > 0.5) {
        // A habit's front along the found up: any axis across will do, and says so.
        const int u = Index(c.up);
        c.front = Axis((u + 1) % 3, 1);
        c.frontWhy = "none found; an axis across up taken";
    }
    return c;
}
