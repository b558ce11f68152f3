#include "GraphicsEngine/ColladaDocument.h"

#include <libxml/xmlerror.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "GraphicsEngine/ColladaXml.h"
#include "Utility/Logging.h"

namespace Collada {

namespace {
struct XmlMessages
{
    int count = 0;
    int line = 0;
    std::string first;
};

void CollectMessage(void* context, xmlErrorPtr error)
{
    auto* messages = static_cast<XmlMessages*>(context);
    if (!error || messages->count++ > 0)
        return;
    messages->line = error->line;
    messages->first = error->message ? error->message : "";
    for (char& c : messages->first)
        if (c == '\n' || c == '\r')
            c = ' ';
    messages->first = std::string(Trim(messages->first));
}

void DropGenericMessage(void*, const char*, ...) {}

// Routes libxml2's messages to one console line per parse and puts the
// previous handlers back afterwards.
class MessageScope
{
public:
    explicit MessageScope(XmlMessages& messages)
        : m_structured(xmlStructuredError), m_structuredContext(xmlStructuredErrorContext),
          m_generic(xmlGenericError), m_genericContext(xmlGenericErrorContext)
    {
        xmlSetStructuredErrorFunc(&messages, CollectMessage);
        xmlSetGenericErrorFunc(nullptr, DropGenericMessage);
    }
    ~MessageScope()
    {
        xmlSetStructuredErrorFunc(m_structuredContext, m_structured);
        xmlSetGenericErrorFunc(m_genericContext, m_generic);
    }
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;

private:
    xmlStructuredErrorFunc m_structured;
    void* m_structuredContext;
    xmlGenericErrorFunc m_generic;
    void* m_genericContext;
};

bool Parse(const char* data, size_t size, const std::string& label, Document& out)
{
    XmlMessages messages;
    Tree tree;
    bool parsed = false;
    {
        MessageScope scope(messages);
        parsed = tree.Parse(data, size);
    }
    if (messages.count > 0)
        Logging::ConsoleLog(3, "XML problems in %s: line %d: %s (%d in all)\n", label.c_str(), messages.line,
                            messages.first.c_str(), messages.count);
    if (!parsed)
        return false;
    Reader reader(tree, label, out);
    if (!reader.Read()) {
        Logging::ConsoleLog(3, "Model %s: not a COLLADA document\n", label.c_str());
        return false;
    }
    if (reader.Triangles() > kMaxTriangles) {
        Logging::ConsoleLog(3, "Model %s: more than %llu triangles; refused\n", label.c_str(),
                            static_cast<unsigned long long>(kMaxTriangles));
        return false;
    }
    return true;
}
}  // namespace

void Document::Clear()
{
    geometries.clear();
    materialLibraryCount = 0;
    materials.clear();
    visualScene.reset();
}

bool Document::ParseFile(const std::string& path, const std::string& label)
{
    Clear();
    const std::string& name = label.empty() ? path : label;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    if (size > kMaxFileBytes) {
        Logging::ConsoleLog(3, "Model %s: larger than %zu bytes\n", name.c_str(), kMaxFileBytes);
        return false;
    }
    // Left uninitialised: the read fills it.
    const auto data = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size));
    std::ifstream file(path, std::ios::binary);
    if (!file.read(data.get(), static_cast<std::streamsize>(size)) ||
        file.peek() != std::ifstream::traits_type::eof()) {
        Logging::ConsoleLog(3, "Model %s: could not be read whole\n", name.c_str());
        return false;
    }
    if (!Parse(data.get(), static_cast<size_t>(size), name, *this)) {
        Clear();
        return false;
    }
    return true;
}

bool Document::ParseMemory(const char* data, size_t size, const std::string& label)
{
    Clear();
    if (size > kMaxFileBytes || (!data && size > 0))
        return false;
    if (!Parse(data, size, label, *this)) {
        Clear();
        return false;
    }
    return true;
}

}  // namespace Collada
