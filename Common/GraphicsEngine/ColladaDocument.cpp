#include "GraphicsEngine/ColladaDocument.h"

#include <libxml/xmlerror.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { ::close(m_fd); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

private:
    int m_fd;
};

// Exactly size bytes, then the end of the file (a file that grew since its
// size was taken is not read in part).
bool ReadWhole(int fd, char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    char extra = 0;
    ssize_t n = 0;
    do
        n = ::read(fd, &extra, 1);
    while (n < 0 && errno == EINTR);
    return n == 0;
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
    // Non-blocking, so that a FIFO under the name cannot stall the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const FileDescriptor file(fd);
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const auto size = static_cast<uintmax_t>(status.st_size);
    if (size > kMaxFileBytes) {
        Logging::ConsoleLog(3, "Model %s: larger than %zu bytes\n", name.c_str(), kMaxFileBytes);
        return false;
    }
    // Left uninitialised: the read fills it.
    const auto data = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(size));
    if (!ReadWhole(fd, data.get(), static_cast<size_t>(size))) {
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
