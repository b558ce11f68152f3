// The instantiated visual scene: node names, transforms in document order,
// geometry instances with their material bindings, and child nodes.
#include <cmath>
#include <numbers>

#include "GraphicsEngine/ColladaXml.h"

namespace Collada {

// Replaces characters one for one, so the length is kept after the cut: "2 door.a" becomes
// "__door_a", as a digit may not come first. It works on bytes, so a multi-byte UTF-8 character
// turns into several underscores. Different names can end up equal, and an empty name stays empty.
std::string CleanName(std::string_view name)
{
    std::string clean(name.substr(0, kMaxNameLength));
    for (size_t i = 0; i < clean.size(); ++i) {
        const char c = clean[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        const bool ok = i == 0 ? (letter || c == '_') : (letter || digit || c == '_' || c == '-');
        if (!ok)
            clean[i] = '_';
    }
    return clean;
}

void Reader::ReadScene(const Element* root)
{
    // A document without an instantiated scene is no problem at this stage; visualScene stays
    // unset, and the loader's Build turns that into an error.
    const Element* instance = FirstChild(FirstChild(root, "scene"), "instance_visual_scene");
    if (!instance)
        return;
    const Element* scene = Resolve(Attribute(instance, "url"), "visual_scene");
    if (!scene) {
        Problem("its instance_visual_scene names no visual scene");
        return;
    }
    Node top;
    top.name = CleanName(Attribute(scene, "name").value_or(""));
    for (const Element* element : Children(scene, "node")) {
        // The top node stands for the scene itself and is not counted against kMaxNodes.
        if (!CountNode())
            break;
        Node child;
        ReadNode(element, 1, child);
        top.children.push_back(std::move(child));
    }
    // Set even when the scene holds no nodes, which keeps an empty scene distinct from a missing
    // one.
    m_out.visualScene = std::move(top);
}

bool Reader::CountNode()
{
    if (m_nodeCount < kMaxNodes) {
        ++m_nodeCount;
        return true;
    }
    // The first refusal finds the count equal to kMaxNodes, reports it and moves the count one
    // past the limit, so later refusals stay silent.
    if (m_nodeCount++ == kMaxNodes)
        Problem("more than " + std::to_string(kMaxNodes) + " nodes; the rest are dropped");
    return false;
}

void Reader::ReadNode(const Element* element, int depth, Node& node)
{
    // Depth first with a stack of its own: nodes are counted in document
    // order, a node's subtree before its next sibling.
    struct Frame
    {
        const Element* child;  // the next element to look at
        int depth;
        Node* node;
        std::string where;
    };
    // Names the node and returns a frame placed at its first child; where is the prefix for
    // messages about that node.
    auto open = [&](const Element* e, int d, Node& n) {
        n.name = CleanName(Attribute(e, "name").value_or(""));
        return Frame{e->firstChild, d, &n, "node \"" + n.name + "\""};
    };
    std::vector<Frame> stack;
    stack.push_back(open(element, depth, node));
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const Element* child = frame.child;
        if (!child) {
            stack.pop_back();
            continue;
        }
        // Advanced before the child is handled, because pushing a frame below may reallocate the
        // stack and leave this reference dangling. It also lets the continue statements move on to
        // the next sibling.
        frame.child = child->next;
        if (IsElement(child, "translate") || IsElement(child, "rotate") || IsElement(child, "scale") ||
            IsElement(child, "matrix")) {
            Transform transform;
            // Transforms are kept in document order, which matters to the loader because it
            // applies them one after another. One that cannot be read is left out.
            if (ReadTransform(child, frame.where, transform))
                frame.node->transforms.push_back(transform);
        } else if (IsElement(child, "instance_geometry")) {
            ReadInstance(child, frame.where, *frame.node);
        } else if (IsElement(child, "node")) {
            // Scene nodes start at depth 1, so depth kMaxNodeDepth is the last one accepted. A
            // dropped child takes its subtree with it, and none of those nodes are counted.
            if (frame.depth + 1 > kMaxNodeDepth) {
                Problem(frame.where + ": a child node nested more than " + std::to_string(kMaxNodeDepth) +
                        " deep is dropped");
                continue;
            }
            if (!CountNode())
                continue;
            // Only the deepest frame adds children, so the nodes the frames
            // point to stay where they are.
            Node& sub = frame.node->children.emplace_back();
            const int subDepth = frame.depth + 1;
            stack.push_back(open(child, subDepth, sub));
        }
        // lookat, skew, cameras, lights, controllers and node instances are
        // not used; skipping instance_node also rules out cycles.
    }
}

bool Reader::ReadTransform(const Element* element, const std::string& where, Transform& transform)
{
    const std::string_view kind = element->name;
    size_t wanted = 3;
    if (kind == "translate")
        transform.type = TransformType::Translate;
    else if (kind == "scale")
        transform.type = TransformType::Scale;
    else if (kind == "rotate")
        transform.type = TransformType::Rotate, wanted = 4;
    else
        transform.type = TransformType::Matrix, wanted = 16;

    std::vector<float> v;
    // The exact count is required, so the indexing of v below stays in range.
    if (!ParseFloats(Text(element), v, wanted) || v.size() != wanted) {
        Problem(where + ": <" + std::string(kind) + "> needs " + std::to_string(wanted) + " finite values; skipped");
        return false;
    }
    switch (transform.type) {
    case TransformType::Translate:
    case TransformType::Scale:
        transform.vector = {v[0], v[1], v[2]};
        return true;
    case TransformType::Matrix:
        // Rows become columns: the x translation, fourth in the document's first row, is v[3] and
        // goes to matrix[12].
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                transform.matrix[r + 4 * c] = v[4 * r + c];  // the document writes rows
        return true;
    case TransformType::Rotate:
        break;
    }
    double x = v[0], y = v[1], z = v[2];
    const double length = std::sqrt(x * x + y * y + z * z);
    // Dividing by a zero length would put NaN into the matrix.
    if (length == 0.0) {
        Problem(where + ": <rotate> about a zero axis; skipped");
        return false;
    }
    x /= length, y /= length, z /= length;
    const double angle = double(v[3]) * (std::numbers::pi / 180.0);
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    // The axis-angle formula, with the axis scaled to unit length first. For axis 0 0 1 and 90
    // degrees, c is 0 and s and t are 1, so the rows come out as (0, -1, 0), (1, 0, 0), (0, 0, 1),
    // up to rounding, and the x axis turns onto y.
    const double rows[3][3] = {
        {c + x * x * t, x * y * t - z * s, x * z * t + y * s},
        {y * x * t + z * s, c + y * y * t, y * z * t - x * s},
        {z * x * t - y * s, z * y * t + x * s, c + z * z * t},
    };
    // Clears the translation and the bottom row; the 1 in the last corner completes a 4x4 matrix
    // that only rotates.
    transform.matrix = {};
    transform.matrix[15] = 1.0f;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            transform.matrix[r + 4 * col] = static_cast<float>(rows[r][col]);
    return true;
}

void Reader::ReadInstance(const Element* element, const std::string& where, Node& node)
{
    // Elements are looked up in the index maps, so geometries and materials have to be read before
    // the scene.
    const Element* geometry = Resolve(Attribute(element, "url"), "geometry");
    auto found = geometry ? m_geometryIndex.find(geometry) : m_geometryIndex.end();
    if (found == m_geometryIndex.end()) {
        Problem(where + ": instance_geometry names no geometry of the library; skipped");
        return;
    }
    GeometryInstance instance;
    instance.geometry = found->second;
    const Element* common = FirstChild(FirstChild(element, "bind_material"), "technique_common");
    for (const Element* bound : Children(common, "instance_material")) {
        const Element* material = Resolve(Attribute(bound, "target"), "material");
        auto index = material ? m_materialIndex.find(material) : m_materialIndex.end();
        // An unresolved target is recorded as -1 instead of being left out, so that FindMaterial
        // can say the bound material does not exist.
        instance.bindings.emplace(Attribute(bound, "symbol").value_or(""),
                                  index == m_materialIndex.end() ? -1 : index->second);
    }
    node.instances.push_back(std::move(instance));
}

}  // namespace Collada
