// Materials: material -> effect -> common profile -> diffuse texture ->
// sampler -> surface -> image file, and the bare file name of that image.
#include "GraphicsEngine/ColladaXml.h"

namespace Collada {

namespace {
// Gives 0 to 15, or -1 for any other character, so a caller can test the sign.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const Element* FirstShader(const Element* technique)
{
    // Document order decides which shader is taken; the order of the names in the list does not
    // matter.
    for (const Element* child : ElementChildren(technique))
        for (const char* name : {"constant", "lambert", "phong", "blinn"})
            if (IsElement(child, name))
                return child;
    return nullptr;
}
}  // namespace

std::string ImageFileName(std::string_view path)
{
    // Escapes are decoded before the path is split, so an escaped separator counts as one:
    // "maps%5Cold%20wood.png" becomes "maps\old wood.png" and yields "old wood.png".
    std::string decoded;
    decoded.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        int high = -1, low = -1;
        // Two characters must follow the percent sign and both must be hex digits; otherwise it is
        // kept literally, as in "50%" or "%zz".
        if (path[i] == '%' && i + 2 < path.size() && (high = HexDigit(path[i + 1])) >= 0 &&
            (low = HexDigit(path[i + 2])) >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            // Together with the loop's own step this passes the whole escape. Decoded characters
            // are not looked at again, so "%2541" gives "%41" and not "A".
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    // "%00" decodes to a null character, at which any use of the name as a C string would cut it
    // short.
    if (decoded.find('\0') != std::string::npos)
        return {};
    for (char& c : decoded)
        if (c == '\\')
            c = '/';
    size_t slash = decoded.rfind('/');
    std::string name = slash == std::string::npos ? decoded : decoded.substr(slash + 1);
    // A path ending in a separator leaves an empty name, and the dot names stand for folders
    // rather than files.
    if (name.empty() || name == "." || name == "..")
        return {};
    return name;
}

void Reader::ReadMaterials(const Element* root)
{
    for (const Element* library : Children(root, "library_materials")) {
        for (const Element* element : Children(library, "material")) {
            ++m_out.materialLibraryCount;
            Material material;
            material.id = Attribute(element, "id").value_or("");
            ReadMaterial(element, material);
            // Taken before the push, so the current size is the index the material is about to
            // get. Materials with a problem are stored too, so that a binding still finds them and
            // the reason can be logged when a texture is wanted.
            m_materialIndex.emplace(element, static_cast<int>(m_out.materials.size()));
            m_out.materials.push_back(std::move(material));
        }
    }
}

void Reader::ReadMaterial(const Element* element, Material& material)
{
    const Element* instance = FirstChild(element, "instance_effect");
    if (!instance) {
        material.problem = "material " + material.id + " has no effect";
        return;
    }
    const Element* effect = Resolve(Attribute(instance, "url"), "effect");
    if (!effect) {
        material.problem = "material " + material.id + " names no effect";
        return;
    }
    // Many materials may share one effect; it is followed once.
    auto cached = m_effects.find(effect);
    // Failures are cached as well: the problem text is stored beside the path, and each material
    // sharing the effect receives the same pair. The boolean result is not needed for that.
    if (cached == m_effects.end()) {
        std::pair<std::string, std::string> result;
        ReadEffectImage(effect, result.first, result.second);
        cached = m_effects.emplace(effect, std::move(result)).first;
    }
    material.imagePath = cached->second.first;
    material.problem = cached->second.second;
}

// False comes with problem filled in. True with an empty imagePath means that the diffuse channel
// has no texture.
bool Reader::ReadEffectImage(const Element* effect, std::string& imagePath, std::string& problem)
{
    const std::string where = "effect " + std::string(Attribute(effect, "id").value_or(""));
    const Element* profile = FirstChild(effect, "profile_COMMON");
    const Element* technique = FirstChild(profile, "technique");
    const Element* shader = FirstShader(technique);
    if (!shader) {
        problem = where + " has no common profile technique";
        return false;
    }
    const Element* texture = FirstChild(FirstChild(shader, "diffuse"), "texture");
    if (!texture)
        return true;  // a plain colour: no texture, nothing broken
    std::string sid(Attribute(texture, "texture").value_or(""));
    // Scopes run from the innermost outwards, so a parameter in the technique hides one with the
    // same sid in the profile or effect.
    const Element* image = sid.empty() ? nullptr : FindImageForTexture(sid, {technique, profile, effect});
    if (!image) {
        problem = where + ": diffuse texture \"" + sid + "\" leads to no image";
        return false;
    }
    const Element* init = FirstChild(image, "init_from");
    if (!init) {
        problem = where + ": its image has no file";
        return false;
    }
    // Trimmed so that a name on its own indented line works, and one made of whitespace alone is
    // caught by the next test.
    imagePath = std::string(Trim(Text(init)));
    if (imagePath.empty()) {
        problem = where + ": its image file name is empty";
        return false;
    }
    return true;
}

const Element* Reader::FindImageForTexture(const std::string& sid, const std::vector<const Element*>& scopes) const
{
    auto findParam = [&](const std::string& name) -> const Element* {
        for (const Element* scope : scopes)
            for (const Element* param : Children(scope, "newparam"))
                if (Attribute(param, "sid") == name)
                    return param;
        return nullptr;
    };
    // Follows two parameters: sid "wood-sampler" leads to a sampler2D whose source is
    // "wood-surface", and that surface's init_from holds the image id. If a link is missing, the
    // search falls through to reading sid itself as an image id.
    const Element* sampler = FirstChild(findParam(sid), "sampler2D");
    if (const Element* source = FirstChild(sampler, "source")) {
        const Element* surface = FirstChild(findParam(std::string(Trim(Text(source)))), "surface");
        if (const Element* init = FirstChild(surface, "init_from"))
            if (const Element* image = FindId(std::string(Trim(Text(init))), "image"))
                return image;
    }
    return FindId(sid, "image");  // some exporters name the image directly
}

const Material* Document::FindMaterial(const GeometryInstance& instance, const std::string& symbol,
                                       std::string& problem) const
{
    // Cleared first, so a null result with no problem can mean just one thing, an empty symbol.
    problem.clear();
    if (symbol.empty())
        return nullptr;
    auto binding = instance.bindings.find(symbol);
    if (binding != instance.bindings.end()) {
        // ReadInstance stores -1 for a binding whose target was not found, which keeps this case
        // apart from a symbol that was never bound. A valid index returns a pointer into
        // materials, good for as long as that vector is unchanged.
        if (binding->second < 0) {
            problem = "the material bound to \"" + symbol + "\" does not exist";
            return nullptr;
        }
        return &materials[static_cast<size_t>(binding->second)];
    }
    problem = "no material is bound to \"" + symbol + "\"";
    return nullptr;
}

}  // namespace Collada
