/*
 * Builds the triangle meshes of the interface's shapes on the CPU and hands them to the draw list.
 * The shape functions append vertices and indices to a caller's UiMesh in local space with y up;
 * soft edges are extra triangles whose colour fades to zero alpha. The fill functions cut a
 * finished mesh with half planes through ClippedTo, so they run after the shape is built. Emit
 * comes last: it moves the positions into drawing space, for which LocalToDraw supplies the
 * matrix, and applies the tint. The one piece of shared state is the soft edge switch, read while
 * a shape is being built.
 */
#include "engine/ui/UiMesh.h"

#include "engine/core/Canvas.h"
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace nv {

namespace {

    constexpr float PI = std::numbers::pi_v<float>;

    float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // A zero vector stays zero instead of dividing by zero. The join code relies on this: when two
    // opposite normals cancel, the dot product with the result is 0, which falls into the branch
    // for sharp corners.
    Vector2 Normalized(Vector2 v)
    {
        float len = v.Length();
        return len > 0 ? v / len : Vector2 {};
    }
    Color Lerp(Color a, Color b, float t)
    {
        return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
    }
    Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    UiVertex Lerp(const UiVertex& a, const UiVertex& b, float t)
    {
        return { Lerp(a.position, b.position, t), Lerp(a.color, b.color, t), Lerp(a.uv, b.uv, t) };
    }
    // v is measured down from the top of the rectangle, because local y points up while texture
    // rows start at the top. A side of zero size gives 0. Points outside the rectangle, such as
    // the outer rim of a soft edge, get coordinates outside 0 to 1.
    Vector2 UvAt(Vector2 p, Rect uvRect)
    {
        float u = uvRect.width != 0 ? (p.x - uvRect.x) / uvRect.width : 0;
        float v = uvRect.height != 0 ? (uvRect.yMax() - p.y) / uvRect.height : 0;
        return { u, v };
    }
    // Compares with the last point alone, so a closed outline whose end meets its start still
    // needs its last point removed by the caller.
    void PushUnique(std::vector<Vector2>& pts, Vector2 p)
    {
        if (!pts.empty()) {
            Vector2 d = pts.back() - p;
            if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f)
                return;
        }
        pts.push_back(p);
    }
    // A quarter arc of radius 10 is about 15.7 long; with steps of 4 that gives 3.9, rounded up to
    // 4 segments, before the limits apply. A step of zero or less asks for the finest division
    // allowed.
    int SegmentsFor(float arcLength, float segmentLength, int minimum, int maximum)
    {
        if (segmentLength <= 0)
            return maximum;
        int n = static_cast<int>(std::ceil(arcLength / segmentLength));
        return std::clamp(n, minimum, maximum);
    }

} // namespace

// The corners run bottom left, top left, top right, bottom right. The bottom ones take uv.yMax(),
// since uv counts from the top of the picture while r counts from the bottom.
void UiMesh::AddQuad(Rect r, Color color, Rect uv)
{
    int n = static_cast<int>(vertices.size());
    vertices.push_back({ { r.x, r.y }, color, { uv.x, uv.yMax() } });
    vertices.push_back({ { r.x, r.yMax() }, color, { uv.x, uv.y } });
    vertices.push_back({ { r.xMax(), r.yMax() }, color, { uv.xMax(), uv.y } });
    vertices.push_back({ { r.xMax(), r.y }, color, { uv.xMax(), uv.yMax() } });
    indices.insert(indices.end(), { n, n + 1, n + 2, n, n + 2, n + 3 });
}

// The copied indices are shifted by the number of vertices already here. The other mesh must not
// be this one, because it is read while these vectors grow.
void UiMesh::Append(const UiMesh& other)
{
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int i : other.indices)
        indices.push_back(base + i);
}

// The normal need not have unit length: just the signs of the distances and their ratios are used.
// ClipNormalised depends on that.
UiMesh UiMesh::ClippedTo(Vector2 origin, Vector2 normal) const
{
    UiMesh out;
    // Maps an old vertex index to its new one, -1 while not copied. Vertices shared by kept
    // triangles stay shared, and those no kept triangle uses are left behind.
    std::vector<int> kept(vertices.size(), -1);
    auto side = [&](const UiVertex& v) { return Dot(v.position - origin, normal); };
    auto keep = [&](int i) {
        if (kept[i] < 0)
            kept[i] = out.Add(vertices[i]);
        return kept[i];
    };
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        int tri[3] = { indices[t], indices[t + 1], indices[t + 2] };
        float d[3] = { side(vertices[tri[0]]), side(vertices[tri[1]]), side(vertices[tri[2]]) };
        // A corner exactly on the cut counts as inside, so a triangle that touches the line from
        // the kept side passes through whole.
        if (d[0] >= 0 && d[1] >= 0 && d[2] >= 0) {
            out.AddTriangle(keep(tri[0]), keep(tri[1]), keep(tri[2]));
            continue;
        }
        if (d[0] < 0 && d[1] < 0 && d[2] < 0)
            continue;
        // Sutherland-Hodgman on one triangle: at most four corners, emitted as a fan.
        int poly[4];
        int count = 0;
        for (int i = 0; i < 3; ++i) {
            int j = (i + 1) % 3;
            if (d[i] >= 0)
                poly[count++] = keep(tri[i]);
            // The side crosses the cut when its ends differ in sign, so the divisor cannot be
            // zero. With distances 3 and -1, f is 3 / 4: the new vertex lies three quarters of the
            // way to the second end.
            if ((d[i] >= 0) != (d[j] >= 0)) {
                float f = d[i] / (d[i] - d[j]);
                poly[count++] = out.Add(Lerp(vertices[tri[i]], vertices[tri[j]], f));
            }
        }
        for (int i = 1; i + 1 < count; ++i)
            out.AddTriangle(poly[0], poly[i], poly[i + 1]);
    }
    return out;
}

void UiMesh::Emit(DrawList& list, std::shared_ptr<Texture> texture, const Affine2D& localToDraw, Color tint) const
{
    if (indices.empty() || tint.a <= 0)
        return;
    DrawCommand& cmd = list.Add(std::move(texture));
    cmd.vertices.reserve(vertices.size());
    for (const UiVertex& v : vertices)
        cmd.vertices.push_back({ localToDraw.Apply(v.position), v.color * tint, v.uv });
    // The vertices were copied in their own order, so the indices fit without a shift.
    cmd.indices = indices;
}

// With an unmoved element, local y = 0 lands at Canvas::HEIGHT and y = Canvas::HEIGHT lands at 0;
// x is unchanged by the flip.
Affine2D LocalToDraw(const Affine2D& localToWorld)
{
    // Flip y about the canvas height after the world transform.
    constexpr Affine2D flip { 1, 0, 0, -1, 0, Canvas::HEIGHT };
    return flip * localToWorld;
}

namespace UiShapes {

    namespace {
        // FillConvex, Ring and Polyline read this while building, so a mesh that already exists
        // keeps its edges when the switch changes. FeatherOuterEdges goes by its feather argument
        // alone.
        bool sSoftEdges = true;
    } // namespace

    void SetSoftEdges(bool on) { sSoftEdges = on; }
    bool SoftEdges() { return sSoftEdges; }

    // Works in passes whose order matters: number the positions, count how many triangles use each
    // edge, collect the edges used once with their outward normals, work out a mitre per outline
    // position, pull the vertices in, undo that if a triangle turned over, then build one quad per
    // outer edge.
    void FeatherOuterEdges(UiMesh& mesh, float feather, size_t indexCount)
    {
        // This limits a count past the end. A smaller count has to be a multiple of three already,
        // since the loops step by whole triangles and the new indices are inserted at exactly this
        // place.
        indexCount = std::min(indexCount, mesh.indices.size() - mesh.indices.size() % 3);
        if (feather <= 0 || indexCount == 0)
            return;
        // One number per position, so that corners of neighbours built apart still meet.
        const float grid = feather * 1e-3f;
        std::map<std::pair<long long, long long>, int> ids;
        // Caches each vertex's number. This is more than speed: vertices are moved further down,
        // and id must go on returning the number of the place they had before, or the mitre
        // lookups would miss.
        std::vector<int> idOf(mesh.vertices.size(), -1);
        const auto id = [&](int v) {
            if (idOf[static_cast<size_t>(v)] < 0) {
                const Vector2 p = mesh.vertices[static_cast<size_t>(v)].position;
                const std::pair<long long, long long> key { std::llround(p.x / grid), std::llround(p.y / grid) };
                idOf[static_cast<size_t>(v)] = ids.try_emplace(key, static_cast<int>(ids.size())).first->second;
            }
            return idOf[static_cast<size_t>(v)];
        };
        // The smaller number goes in the low half and the larger in the high half, so neighbours
        // that run along their common edge in opposite directions give the same key: 5 to 2 and 2
        // to 5 are one edge.
        const auto edgeKey = [&](int a, int b) {
            const auto lo = static_cast<unsigned long long>(std::min(id(a), id(b)));
            const auto hi = static_cast<unsigned long long>(std::max(id(a), id(b)));
            return (hi << 32) | lo;
        };
        // Twice the signed area of the triangle starting at index t. The sign tells its winding,
        // so a change of sign after the pull means the triangle turned over.
        const auto area2 = [&](size_t t) {
            const Vector2 a = mesh.vertices[static_cast<size_t>(mesh.indices[t])].position;
            const Vector2 b = mesh.vertices[static_cast<size_t>(mesh.indices[t + 1])].position;
            const Vector2 c = mesh.vertices[static_cast<size_t>(mesh.indices[t + 2])].position;
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        const float minArea = grid * grid;
        std::map<unsigned long long, int> uses;
        for (size_t t = 0; t < indexCount; t += 3) {
            // Collapsed triangles are not counted. One with two corners in the same place would
            // use its remaining edge twice more, and a real outer edge there would no longer have
            // a count of one.
            if (std::abs(area2(t)) <= minArea)
                continue;
            for (int k = 0; k < 3; ++k)
                ++uses[edgeKey(mesh.indices[t + k], mesh.indices[t + (k + 1) % 3])];
        }
        struct Edge {
            int a, b;
            Vector2 normal; // outwards
        };
        std::vector<Edge> edges;
        std::map<int, std::pair<Vector2, int>> bends; // per position: its outer edges' normals, summed
        for (size_t t = 0; t < indexCount; t += 3) {
            if (std::abs(area2(t)) <= minArea)
                continue;
            for (int k = 0; k < 3; ++k) {
                const int a = mesh.indices[t + k], b = mesh.indices[t + (k + 1) % 3], c = mesh.indices[t + (k + 2) % 3];
                if (uses[edgeKey(a, b)] != 1)
                    continue;
                const Vector2 pa = mesh.vertices[static_cast<size_t>(a)].position;
                const Vector2 d = mesh.vertices[static_cast<size_t>(b)].position - pa;
                Vector2 n = Normalized({ -d.y, d.x });
                // The third corner lies on the inner side of the edge, so a normal that leans
                // towards it is reversed. This makes the result independent of the triangle's
                // winding.
                if (Dot(n, mesh.vertices[static_cast<size_t>(c)].position - pa) > 0)
                    n = n * -1;
                edges.push_back({ a, b, n });
                for (int v : { a, b }) {
                    auto& bend = bends[id(v)];
                    bend.first += n;
                    ++bend.second;
                }
            }
        }
        if (edges.empty())
            return;
        // Along an outline the soft edges of neighbouring sides meet in a mitre, and the shape
        // is pulled half a pixel inside its outline, so that its edge fades from the full colour
        // half a pixel in to nothing half a pixel out, as the toolkit's own shapes do. Where
        // that would turn a triangle over (a shape thinner than a pixel), and away from an
        // outline, the soft edge lies outside only and starts from half the opacity.
        std::map<int, Vector2> mitres; // per position on an outline: towards its outside, 1 / cos(half the bend) long
        for (const auto& [at, bend] : bends) {
            const Vector2 m = Normalized(bend.first);
            const Edge* any = nullptr;
            for (const Edge& e : edges)
                if (id(e.a) == at || id(e.b) == at) {
                    any = &e;
                    break;
                }
            const float cosHalf = any ? Dot(m, any->normal) : 0;
            // Needs exactly two outer edges meeting here, with normals at most 120 degrees apart.
            // For a square corner with normals (1, 0) and (0, 1), m is (0.71, 0.71) and cosHalf
            // 0.71, so the mitre is (1, 1): moving along it shifts both sides by the same
            // distance.
            if (bend.second == 2 && cosHalf >= 0.5f)
                mitres[at] = m / cosHalf;
        }
        std::vector<Vector2> original(mesh.vertices.size());
        std::vector<bool> pulled(mesh.vertices.size(), false);
        std::vector<float> before;
        // Must be filled before the vertices move; entry t / 3 is compared with the area after the
        // pull.
        for (size_t t = 0; t < indexCount; t += 3)
            before.push_back(area2(t));
        for (size_t i = 0; i < indexCount; ++i) {
            const auto v = static_cast<size_t>(mesh.indices[i]);
            const auto found = mitres.find(id(mesh.indices[i]));
            // Several triangles can use one vertex, and without the pulled flag it would be moved
            // once for each of them.
            if (pulled[v] || found == mitres.end())
                continue;
            original[v] = mesh.vertices[v].position;
            mesh.vertices[v].position = original[v] - found->second * (feather / 2);
            pulled[v] = true;
        }
        bool turned = false;
        for (size_t t = 0; t < indexCount && !turned; t += 3) {
            const float b = before[t / 3], a = area2(t);
            // Counts as turned when the sign changes or less than a hundredth of the area is left:
            // an area of 2 that shrinks to 0.01 is under the limit of 0.02. Triangles that were
            // collapsed from the start are ignored.
            turned = std::abs(b) > minArea && (a * b <= 0 || std::abs(a) < std::abs(b) * 0.01f);
        }
        // The undo covers the whole mesh, not the one triangle. Clearing mitres also sends every
        // end below through the branch that starts from half the opacity, which matches the
        // restored positions.
        if (turned) {
            for (size_t v = 0; v < pulled.size(); ++v)
                if (pulled[v])
                    mesh.vertices[v].position = original[v];
            mitres.clear();
        }
        UiMesh soft;
        // With a mitre the inner point is the vertex already pulled in and the outer one is
        // measured from its original place, so the band is feather wide. Without one it reaches
        // half a feather out from the unmoved vertex.
        const auto ends = [&](int v, Vector2 n, UiVertex& inner, UiVertex& outer) {
            inner = mesh.vertices[static_cast<size_t>(v)];
            outer = inner;
            const auto found = mitres.find(id(v));
            if (found != mitres.end()) {
                outer.position = original[static_cast<size_t>(v)] + found->second * (feather / 2);
            } else {
                outer.position = inner.position + n * (feather / 2);
                inner.color.a *= 0.5f;
            }
            outer.color.a = 0;
        };
        for (const Edge& e : edges) {
            UiVertex a, b, oa, ob;
            ends(e.a, e.normal, a, oa);
            ends(e.b, e.normal, b, ob);
            // The indices in soft are already numbered for the final mesh, counting its vertices
            // and the soft ones so far. That is why they are inserted as they are below; Append
            // would shift them a second time.
            const int base = static_cast<int>(mesh.vertices.size() + soft.vertices.size());
            soft.vertices.insert(soft.vertices.end(), { a, b, ob, oa });
            soft.AddTriangle(base, base + 1, base + 2);
            soft.AddTriangle(base, base + 2, base + 3);
        }
        // New vertices go at the end so that existing indices stay valid; just the index list is
        // opened in the middle.
        mesh.vertices.insert(mesh.vertices.end(), soft.vertices.begin(), soft.vertices.end());
        mesh.indices.insert(mesh.indices.begin() + static_cast<std::ptrdiff_t>(indexCount), soft.indices.begin(), soft.indices.end());
    }

    std::vector<Vector2> RoundedRectOutline(Rect r, float radius, float segmentLength)
    {
        std::vector<Vector2> pts;
        // The radius is limited to half the shorter side: for a 100 by 40 rectangle, 30 becomes 20
        // and the short sides become half circles. RoundedRectCore applies the same limit, and the
        // two must agree.
        float rad = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
        PushUnique(pts, { r.x + r.width / 2, r.yMax() });
        if (rad <= 0) {
            PushUnique(pts, { r.xMax(), r.yMax() });
            PushUnique(pts, { r.xMax(), r.y });
            PushUnique(pts, { r.x, r.y });
            PushUnique(pts, { r.x, r.yMax() });
            return pts;
        }
        int n = SegmentsFor(rad * PI / 2, segmentLength, 2, 48);
        const Vector2 centers[4] = { { r.xMax() - rad, r.yMax() - rad }, { r.xMax() - rad, r.y + rad },
            { r.x + rad, r.y + rad }, { r.x + rad, r.yMax() - rad } };
        // The corners come in the order top right, bottom right, bottom left, top left. Each arc
        // starts a quarter turn after the last and its angle falls, which is clockwise with y up.
        // Where the arcs touch, PushUnique drops the repeated point.
        for (int c = 0; c < 4; ++c) {
            float start = PI / 2 - c * PI / 2;
            for (int i = 0; i <= n; ++i) {
                float a = start - (PI / 2) * i / n;
                PushUnique(pts, { centers[c].x + rad * std::cos(a), centers[c].y + rad * std::sin(a) });
            }
        }
        // When the radius is half the width, the last arc ends at the middle of the top edge,
        // where the outline began.
        if (pts.size() > 1) {
            Vector2 d = pts.back() - pts.front();
            if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f)
                pts.pop_back();
        }
        return pts;
    }

    std::vector<Vector2> EllipseOutline(Rect r, float segmentLength)
    {
        std::vector<Vector2> pts;
        float rx = r.width / 2, ry = r.height / 2;
        Vector2 c = r.center();
        // Exact for a circle and an approximation for other ellipses, which is enough to choose a
        // step count.
        float circumference = PI * (rx + ry);
        int n = SegmentsFor(circumference, segmentLength, 16, 256);
        for (int i = 0; i < n; ++i) {
            float a = 2 * PI * i / n; // clockwise from twelve o'clock
            pts.push_back({ c.x + rx * std::sin(a), c.y + ry * std::cos(a) });
        }
        return pts;
    }

    // The outline must be convex but may run either way round. Fewer than three points, or an
    // enclosed area of zero, add nothing.
    void FillConvex(UiMesh& mesh, std::span<const Vector2> outline, Color color, float feather, Rect uvRect, std::optional<Rect> core)
    {
        size_t n = outline.size();
        if (n < 3)
            return;
        if (!sSoftEdges)
            feather = 0;
        Vector2 centroid;
        float area2 = 0;
        for (size_t i = 0; i < n; ++i) {
            centroid += outline[i];
            Vector2 p = outline[i], q = outline[(i + 1) % n];
            area2 += p.x * q.y - q.x * p.y;
        }
        centroid = centroid / static_cast<float>(n);
        if (area2 == 0)
            return;
        // On the top edge of a clockwise outline the direction is (1, 0) and its turned vector (0,
        // 1) already points out; for the opposite winding the sign is reversed.
        float orient = area2 < 0 ? 1.0f : -1.0f; // clockwise outlines have negative area

        auto vertexAt = [&](Vector2 p, Color c) { return mesh.Add({ p, c, UvAt(p, uvRect) }); };
        std::vector<int> inner(n), outer;
        if (feather <= 0) {
            for (size_t i = 0; i < n; ++i)
                inner[i] = vertexAt(outline[i], color);
        } else {
            // Edge normals pointing out, then one mitred offset per corner.
            std::vector<Vector2> normals(n);
            float inradius = 1e30f;
            for (size_t i = 0; i < n; ++i) {
                Vector2 e = outline[(i + 1) % n] - outline[i];
                Vector2 nrm = Normalized(Vector2 { -e.y, e.x } * orient);
                normals[i] = nrm;
                inradius = std::min(inradius, std::abs(Dot(outline[i] - centroid, nrm)));
            }
            // Keeps the inner points from crossing the centroid in a thin shape. With feather 2
            // and a centroid 0.5 from the nearest edge, the pull is 0.45 instead of 1; the outer
            // side still reaches the full half feather.
            float half = std::min(feather / 2, inradius * 0.9f);
            Color clear = color.WithAlpha(0);
            outer.resize(n);
            for (size_t i = 0; i < n; ++i) {
                Vector2 n1 = normals[(i + n - 1) % n], n2 = normals[i];
                Vector2 m = Normalized(n1 + n2);
                float cosHalf = Dot(m, n2);
                // One over the cosine keeps the moved sides parallel to the old ones, 1.41 at a
                // right angle. The cap of 4 stops spikes at very sharp corners, and continues
                // smoothly from the cosine of 0.25.
                float scale = cosHalf > 0.25f ? 1.0f / cosHalf : 4.0f;
                inner[i] = vertexAt(outline[i] - m * (half * scale), color);
                outer[i] = vertexAt(outline[i] + m * (feather / 2 * scale), clear);
            }
        }

        // The inside: each edge joined to the point of the core nearest to it (the centroid
        // when there is no core, a fan), and the core itself. A rounded rectangle's core is the
        // rectangle between its corner centres: its corners fan out from those centres and its
        // straight sides are upright strips, so no triangle is much smaller than its bounding
        // box, which is what a bounding-box rasteriser pays for.
        const Rect q = core.value_or(Rect { centroid.x, centroid.y, 0, 0 });
        // Clamping yields exactly the same floats for points that share a corner of the core, so
        // they can serve as keys and share one vertex. The core must not have a negative width or
        // height, because clamp needs its lower bound first.
        std::map<std::pair<float, float>, int> anchors;
        auto anchorOf = [&](Vector2 p) {
            const Vector2 a { std::clamp(p.x, q.x, q.xMax()), std::clamp(p.y, q.y, q.yMax()) };
            auto [at, added] = anchors.try_emplace({ a.x, a.y }, -1);
            if (added)
                at->second = vertexAt(a, color);
            return at->second;
        };
        std::vector<int> anchor(n);
        for (size_t i = 0; i < n; ++i)
            anchor[i] = anchorOf(outline[i]);
        // The core of a pill is a line and that of a circle a point; neither has an inside to
        // fill.
        if (q.width > 0 && q.height > 0) {
            const int tl = anchorOf({ q.x, q.yMax() }), tr = anchorOf({ q.xMax(), q.yMax() });
            const int br = anchorOf({ q.xMax(), q.y }), bl = anchorOf({ q.x, q.y });
            mesh.AddTriangle(tl, tr, br);
            mesh.AddTriangle(tl, br, bl);
        }
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            mesh.AddTriangle(anchor[i], inner[i], inner[j]);
            // Where both ends of a side share an anchor, one triangle is the whole wedge; where
            // they differ, a second completes the strip along the core.
            if (anchor[j] != anchor[i])
                mesh.AddTriangle(anchor[i], inner[j], anchor[j]);
            if (!outer.empty()) {
                mesh.AddTriangle(inner[i], outer[i], outer[j]);
                mesh.AddTriangle(inner[i], outer[j], inner[j]);
            }
        }
    }

    // A 100 by 40 rectangle with radius 10 has a core of 80 by 20, set 10 in from each side.
    Rect RoundedRectCore(Rect r, float radius)
    {
        const float rad = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
        return { r.x + rad, r.y + rad, r.width - 2 * rad, r.height - 2 * rad };
    }

    void FillRoundedRect(UiMesh& mesh, Rect r, float radius, Color color, float feather)
    {
        if (r.width <= 0 || r.height <= 0)
            return;
        if (radius <= 0 && feather <= 0) {
            mesh.AddQuad(r, color);
            return;
        }
        float segment = feather > 0 ? feather * 3 : 4;
        auto outline = RoundedRectOutline(r, radius, segment);
        FillConvex(mesh, outline, color, feather, r, RoundedRectCore(r, radius));
    }

    void Ring(UiMesh& mesh, Vector2 center, float radius, float thickness, Color color, float feather, float segmentLength)
    {
        if (radius <= 0 || thickness <= 0)
            return;
        // A band as thick as the radius or more becomes a full disc.
        thickness = std::min(thickness, radius);
        float f = sSoftEdges ? std::max(feather, 0.0f) : 0.0f;
        float radii[4];
        Color colors[4];
        Color clear = color.WithAlpha(0);
        // Four circles from the outside in: radius 20, thickness 4 and a soft edge of 1 give 20.5,
        // 19.5, 16.5 and 15.5. The test keeps the second from falling inside the third. For a full
        // disc the last circle shrinks to the centre and keeps its colour, so no faded spot
        // appears there.
        if (thickness >= f) {
            radii[0] = radius + f / 2;
            radii[1] = radius - f / 2;
            radii[2] = radius - thickness + f / 2;
            radii[3] = std::max(0.0f, radius - thickness - f / 2);
            colors[0] = clear;
            colors[1] = color;
            colors[2] = color;
            colors[3] = thickness >= radius ? color : clear;
        } else {
            // Thinner than the soft edge: a faint band of the soft edge's width.
            float mid = radius - thickness / 2;
            // A thickness of 0.25 with a soft edge of 1 gives a quarter of the opacity. The second
            // and third circles coincide, so the colour peaks on the middle line and fades both
            // ways.
            Color faint = color.WithAlpha(color.a * thickness / std::max(f, 1e-6f));
            radii[0] = mid + f / 2;
            radii[1] = mid;
            radii[2] = mid;
            radii[3] = std::max(0.0f, mid - f / 2);
            colors[0] = clear;
            colors[1] = faint;
            colors[2] = faint;
            colors[3] = clear;
        }
        int n = SegmentsFor(2 * PI * radius, segmentLength, 24, 360);
        int base = static_cast<int>(mesh.vertices.size());
        for (int i = 0; i < n; ++i) {
            float a = 2 * PI * i / n;
            Vector2 dir { std::sin(a), std::cos(a) };
            for (int k = 0; k < 4; ++k) {
                Vector2 p = center + dir * radii[k];
                // The square around the outermost circle, soft edge included, covers the whole
                // picture.
                Vector2 uv { 0.5f + dir.x * radii[k] / (2 * radii[0]), 0.5f - dir.y * radii[k] / (2 * radii[0]) };
                mesh.Add({ p, colors[k], uv });
            }
        }
        for (int i = 0; i < n; ++i) {
            // Each spoke owns four vertices in a row, and the remainder joins the last spoke to
            // the first.
            int a = base + i * 4, b = base + ((i + 1) % n) * 4;
            for (int k = 0; k < 3; ++k) {
                mesh.AddTriangle(a + k, b + k, b + k + 1);
                mesh.AddTriangle(a + k, b + k + 1, a + k + 1);
            }
        }
    }

    namespace {

        // One strip of a polyline: four vertices per point (outer left, inner left, inner right,
        // outer right) joined by quads.
        void Strip(UiMesh& mesh, std::span<const Vector2> pts, std::span<const Vector2> offsets, float inner, float outer,
            Color color, Color edge)
        {
            // The offsets run parallel to the points: the normal to the left of the line,
            // lengthened at mitres. Scaling them by inner and outer therefore keeps the width even
            // through a bend.
            int base = static_cast<int>(mesh.vertices.size());
            for (size_t i = 0; i < pts.size(); ++i) {
                Vector2 p = pts[i], o = offsets[i];
                mesh.Add({ p + o * outer, edge, {} });
                mesh.Add({ p + o * inner, color, {} });
                mesh.Add({ p - o * inner, color, {} });
                mesh.Add({ p - o * outer, edge, {} });
            }
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                int a = base + static_cast<int>(i) * 4, b = a + 4;
                for (int k = 0; k < 3; ++k) {
                    mesh.AddTriangle(a + k, b + k, b + k + 1);
                    mesh.AddTriangle(a + k, b + k + 1, a + k + 1);
                }
            }
        }

        void Disc(UiMesh& mesh, Vector2 c, float radius, Color color, float feather)
        {
            Rect r { c.x - radius, c.y - radius, radius * 2, radius * 2 };
            // With no soft edge the step is a quarter of the radius, which gives 26 segments
            // whatever the size.
            auto outline = EllipseOutline(r, std::max(feather * 3, radius / 4));
            FillConvex(mesh, outline, color, feather, r);
        }

    } // namespace

    void Polyline(UiMesh& mesh, std::span<const Vector2> input, float thickness, Color color, float feather, bool closed)
    {
        std::vector<Vector2> pts;
        // Repeated points would make segments without a direction, and so without a normal.
        for (Vector2 p : input)
            PushUnique(pts, p);
        if (closed && pts.size() > 2) {
            Vector2 d = pts.back() - pts.front();
            if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f)
                pts.pop_back();
        }
        if (pts.size() < 2 || thickness <= 0)
            return;
        float f = sSoftEdges ? std::max(feather, 0.0f) : 0.0f;
        float half = thickness / 2;
        // Thickness 4 with a soft edge of 1 gives 1.5 and 2.5. A line of 0.5 is thinner than that
        // edge: inner becomes 0, outer 0.5, and the opacity is halved.
        float inner = std::max(0.0f, half - f / 2);
        float outer = half <= f / 2 ? f / 2 : half + f / 2;
        Color body = half <= f / 2 && f > 0 ? color.WithAlpha(color.a * thickness / f) : color;
        Color edge = f > 0 ? color.WithAlpha(0) : body;
        if (f <= 0)
            outer = inner = half;

        size_t n = pts.size();
        size_t segments = closed ? n : n - 1;
        auto normalOf = [&](size_t s) {
            Vector2 d = Normalized(pts[(s + 1) % n] - pts[s]);
            return Vector2 { -d.y, d.x };
        };
        // Walk the points, collecting runs joined by mitres; a join sharper than 120 degrees
        // ends the run and gets a round cap instead.
        std::vector<Vector2> runPts, runOffsets;
        auto flush = [&]() {
            if (runPts.size() >= 2)
                Strip(mesh, runPts, runOffsets, inner, outer, body, edge);
            runPts.clear();
            runOffsets.clear();
        };
        // A closed line visits its first point again as a last step, which draws the segment from
        // the last point back to the first.
        size_t count = closed ? n + 1 : n;
        for (size_t k = 0; k < count; ++k) {
            size_t i = k % n;
            bool hasPrev = closed || k > 0;
            bool hasNext = closed || k + 1 < n;
            Vector2 nPrev = hasPrev ? normalOf((i + n - 1) % n) : Vector2 {};
            // At the end of an open line the normal of its one segment stands for both sides, so
            // cosHalf is 1 and the end is cut square.
            Vector2 nNext = hasNext && k < segments ? normalOf(i) : nPrev;
            if (!hasPrev)
                nPrev = nNext;
            Vector2 m = Normalized(nPrev + nNext);
            float cosHalf = Dot(m, nNext);
            // At the limit of 0.5 the offset is twice the normal's length, the longest a mitre
            // gets; a right-angle turn gives 1.41.
            if (cosHalf >= 0.5f) {
                runPts.push_back(pts[i]);
                runOffsets.push_back(m / cosHalf);
            } else {
                // The point is used twice: it closes the old run with the incoming normal and
                // opens the next with the outgoing one, and the disc fills the wedge between them.
                // A line that doubles back lands here too, since its normals cancel and cosHalf is
                // 0.
                runPts.push_back(pts[i]);
                runOffsets.push_back(nPrev);
                flush();
                Disc(mesh, pts[i], half, body, f);
                runPts.push_back(pts[i]);
                runOffsets.push_back(nNext);
            }
        }
        flush();
    }

    namespace {

        // Half plane through the centre of r, in r's normalised space: dot(q, n) >= 0.
        UiMesh ClipNormalised(const UiMesh& mesh, Rect r, Vector2 n)
        {
            // Dividing the normal by the half sizes gives the same sign as dividing the point by
            // them, so the mesh itself need not be scaled. Both sizes must be above zero, which
            // RadialFill checks first.
            float hw = r.width / 2, hh = r.height / 2;
            return mesh.ClippedTo(r.center(), { n.x / hw, n.y / hh });
        }

    } // namespace

    UiMesh RadialFill(const UiMesh& full, Rect r, float amount, bool clockwise)
    {
        if (amount >= 1)
            return full;
        if (amount <= 0 || r.width <= 0 || r.height <= 0)
            return {};
        float end = amount * 2 * PI;
        float sx = clockwise ? 1.0f : -1.0f;
        // The side of the ray at angle a (clockwise from up) that holds angles a .. a + pi.
        auto after = [&](float a) { return Vector2 { sx * std::cos(a), -std::sin(a) }; };
        // The cuts at twelve and six o'clock use exact normals: both halves must meet on the very
        // same line, or the renderer leaves a hairline between them.
        const Vector2 right { sx, 0 }, left { -sx, 0 };
        // Up to half a turn, the sector is the overlap of two half planes. An amount of 0.25 ends
        // at a quarter turn: the right half cut to its upper part, the top right quarter.
        if (end <= PI) {
            UiMesh first = ClipNormalised(full, r, right);
            return ClipNormalised(first, r, after(end) * -1);
        }
        // A sector beyond half a turn is not an overlap of two half planes, so the first half is
        // taken whole and the second is cut. At 0.75 that adds the lower part of the left half.
        UiMesh out = ClipNormalised(full, r, right);
        UiMesh rest = ClipNormalised(full, r, left);
        out.Append(ClipNormalised(rest, r, after(end) * -1));
        return out;
    }

    // For x from 0 to 200 and an amount of 0.25, filling from the left keeps x up to 50 and from
    // the right x from 150 on. A soft rim outside r survives on the kept side, while the cut
    // itself is hard.
    UiMesh HorizontalFill(const UiMesh& full, Rect r, float amount, bool fromLeft)
    {
        if (amount >= 1)
            return full;
        if (amount <= 0)
            return {};
        if (fromLeft)
            return full.ClippedTo({ r.x + r.width * amount, 0 }, { -1, 0 });
        return full.ClippedTo({ r.xMax() - r.width * amount, 0 }, { 1, 0 });
    }

    // With y up, r.y is the bottom: for y from 0 to 40 and an amount of 0.25, filling from the
    // bottom keeps y up to 10 and from the top y from 30 on.
    UiMesh VerticalFill(const UiMesh& full, Rect r, float amount, bool fromBottom)
    {
        if (amount >= 1)
            return full;
        if (amount <= 0)
            return {};
        if (fromBottom)
            return full.ClippedTo({ 0, r.y + r.height * amount }, { 0, -1 });
        return full.ClippedTo({ 0, r.yMax() - r.height * amount }, { 0, 1 });
    }

} // namespace UiShapes

} // namespace nv
