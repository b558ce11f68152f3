// Materials: material -> effect -> common profile -> diffuse texture ->
// sampler -> surface -> image file, and the bare file name of that image.
#include "GraphicsEngine/ColladaXml.h"

namespace Collada {

namespace {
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

const xmlNode* FirstShader(const xmlNode* technique)
{
    for (const xmlNode* child : ElementChildren(technique))
        for (const char* name : {"constant", "lambert", "phong", "blinn"})
            if (IsElement(child, name))
                return child;
    return nullptr;
}
}  // namespace

std::string ImageFileName(std::string_view path)
{
    std::string decoded;
    decoded.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        int high = -1, low = -1;
        if (path[i] == '%' && i + 2 < path.size() && (high = HexDigit(path[i + 1])) >= 0 &&
            (low = HexDigit(path[i + 2])) >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    if (decoded.find('\0') != std::string::npos)
        return {};
    for (char& c : decoded)
        if (c == '\\')
            c = '/';
    size_t slash = decoded.rfind('/');
    std::string name = slash == std::string::npos ? decoded : decoded.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return {};
    return name;
}

void Reader::ReadMaterials(const xmlNode* root)
{
    for (const xmlNode* library : Children(root, "library_materials")) {
        for (const xmlNode* element : Children(library, "material")) {
            ++m_out.materialLibraryCount;
            Material material;
            material.id = Attribute(element, "id").value_or("");
            ReadMaterial(element, material);
            m_materialIndex.emplace(element, static_cast<int>(m_out.materials.size()));
            m_out.materials.push_back(std::move(material));
        }
    }
}

void Reader::ReadMaterial(const xmlNode* element, Material& material)
{
    const xmlNode* instance = FirstChild(element, "instance_effect");
    if (!instance) {
        material.problem = "material " + material.id + " has no effect";
        return;
    }
    const xmlNode* effect = Resolve(Attribute(instance, "url"), "effect");
    if (!effect) {
        material.problem = "material " + material.id + " names no effect";
        return;
    }
    // Many materials may share one effect; it is followed once.
    auto cached = m_effects.find(effect);
    if (cached == m_effects.end()) {
        std::pair<std::string, std::string> result;
        ReadEffectImage(effect, result.first, result.second);
        cached = m_effects.emplace(effect, std::move(result)).first;
    }
    material.imagePath = cached->second.first;
    material.problem = cached->second.second;
}

bool Reader::ReadEffectImage(const xmlNode* effect, std::string& imagePath, std::string& problem)
{
    const std::string where = "effect " + Attribute(effect, "id").value_or("");
    const xmlNode* profile = FirstChild(effect, "profile_COMMON");
    const xmlNode* technique = FirstChild(profile, "technique");
    const xmlNode* shader = FirstShader(technique);
    if (!shader) {
        problem = where + " has no common profile technique";
        return false;
    }
    const xmlNode* texture = FirstChild(FirstChild(shader, "diffuse"), "texture");
    if (!texture)
        return true;  // a plain colour: no texture, nothing broken
    std::string sid = Attribute(texture, "texture").value_or("");
    const xmlNode* image = sid.empty() ? nullptr : FindImageForTexture(sid, {technique, profile, effect});
    if (!image) {
        problem = where + ": diffuse texture \"" + sid + "\" leads to no image";
        return false;
    }
    const xmlNode* init = FirstChild(image, "init_from");
    if (!init) {
        problem = where + ": its image has no file";
        return false;
    }
    imagePath = std::string(Trim(Text(init)));
    if (imagePath.empty()) {
        problem = where + ": its image file name is empty";
        return false;
    }
    return true;
}

const xmlNode* Reader::FindImageForTexture(const std::string& sid, const std::vector<const xmlNode*>& scopes) const
{
    auto findParam = [&](const std::string& name) -> const xmlNode* {
        for (const xmlNode* scope : scopes)
            for (const xmlNode* param : Children(scope, "newparam"))
                if (Attribute(param, "sid") == name)
                    return param;
        return nullptr;
    };
    const xmlNode* sampler = FirstChild(findParam(sid), "sampler2D");
    if (const xmlNode* source = FirstChild(sampler, "source")) {
        const xmlNode* surface = FirstChild(findParam(std::string(Trim(Text(source)))), "surface");
        if (const xmlNode* init = FirstChild(surface, "init_from"))
            if (const xmlNode* image = FindId(std::string(Trim(Text(init))), "image"))
                return image;
    }
    return FindId(sid, "image");  // some exporters name the image directly
}

const Material* Document::FindMaterial(const GeometryInstance& instance, const std::string& symbol,
                                       std::string& problem) const
{
    problem.clear();
    if (symbol.empty())
        return nullptr;
    auto binding = instance.bindings.find(symbol);
    if (binding != instance.bindings.end()) {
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
