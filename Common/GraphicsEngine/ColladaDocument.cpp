#include "GraphicsEngine/ColladaDocument.h"

#include <libxml/xmlerror.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "GraphicsEngine/ColladaXml.h"
#include "Utility/FileDescriptor.h"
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

// The bytes of an open file, read in large blocks and handed to the parser
// in the pieces it asks for; failed when the file ends before size bytes
// or goes on after them, or a read fails.
class FileInput
{
public:
    FileInput(int fd, size_t size)
        : m_fd(fd), m_left(size), m_capacity(std::min(kBlock, size + 1)),
          m_block(std::make_unique_for_overwrite<char[]>(m_capacity))
    {
    }

    static int Read(void* context, char* buffer, int length)
    {
        auto* input = static_cast<FileInput*>(context);
        if (input->m_at == input->m_filled && !input->Refill())
            return input->m_failed ? -1 : 0;
        const size_t n = std::min(input->m_filled - input->m_at, static_cast<size_t>(std::max(length, 0)));
        std::memcpy(buffer, input->m_block.get() + input->m_at, n);
        input->m_at += n;
        return static_cast<int>(n);
    }

    bool Failed() const { return m_failed; }

private:
    static constexpr size_t kBlock = size_t(64) << 10;

    // false at the end of the file or on a failure.
    bool Refill()
    {
        if (m_failed || m_ended)
            return false;
        // One byte more than is left, to see a file that grew.
        const size_t wanted = std::min(m_capacity, m_left + 1);
        ssize_t n = 0;
        do
            n = ::read(m_fd, m_block.get(), wanted);
        while (n < 0 && errno == EINTR);
        if (n < 0 || static_cast<size_t>(n) > m_left || (n == 0 && m_left > 0)) {
            m_failed = true;
            return false;
        }
        m_left -= static_cast<size_t>(n);
        // A regular file that gave less than asked is at its end: no
        // second read to learn it.
        m_ended = m_left == 0 && static_cast<size_t>(n) < wanted;
        m_at = 0;
        m_filled = static_cast<size_t>(n);
        return n > 0;
    }

    int m_fd;
    size_t m_left;
    size_t m_capacity;
    std::unique_ptr<char[]> m_block;
    size_t m_at = 0;
    size_t m_filled = 0;
    bool m_failed = false;
    bool m_ended = false;
};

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

// parseTree fills the tree; readFailed tells whether the bytes could not be
// read whole, which is then the only line.
template <typename ParseTree, typename ReadFailed>
bool Parse(ParseTree parseTree, ReadFailed readFailed, const std::string& label, Document& out)
{
    XmlMessages messages;
    Tree tree;
    bool parsed = false;
    {
        MessageScope scope(messages);
        parsed = parseTree(tree);
    }
    if (readFailed()) {
        Logging::ConsoleLog(3, "Model %s: could not be read whole\n", label.c_str());
        return false;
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
    FileInput input(fd, static_cast<size_t>(size));
    auto parseTree = [&](Tree& tree) { return tree.Parse(FileInput::Read, &input, static_cast<size_t>(size)); };
    if (!Parse(parseTree, [&] { return input.Failed(); }, name, *this)) {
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
    auto parseTree = [&](Tree& tree) { return tree.Parse(data, size); };
    if (!Parse(parseTree, [] { return false; }, label, *this)) {
        Clear();
        return false;
    }
    return true;
}

}  // namespace Collada
