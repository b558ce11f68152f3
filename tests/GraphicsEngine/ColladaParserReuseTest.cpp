// Each thread keeps its XML parser between documents: nothing one document
// leaves in it (errors, declarations, names) may change how the next reads,
// and trees read earlier keep their text however the parser changes.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ColladaBuilder.h"
#include "GraphicsEngine/ColladaDocument.h"
#include "GraphicsEngine/ColladaTree.h"
#include "Utility/Logging.h"

namespace {

using dae::Doc;

// What one reading gave: success, its console lines, and what it read.
std::string Reading(const std::string& text)
{
    // The capture lives only in the inner block, so it has ended before its lines are joined to
    // the summary.
    std::vector<Logging::Line> lines;
    Collada::Document document;
    bool parsed = false;
    {
        Logging::Capture capture(lines);
        parsed = document.ParseMemory(text.data(), text.size(), "m.dae");
    }
    std::string summary = parsed ? "parsed\n" : "refused\n";
    for (const Logging::Line& line : lines)
        summary += line.text;
    for (const Collada::Geometry& geometry : document.geometries) {
        summary += "geometry " + geometry.id + ":";
        // Reads count * stride floats straight on from the first record, so 3 records of 3 give 9
        // numbers. std::to_string keeps six decimals; smaller differences don't show.
        for (const Collada::Source& source : geometry.mesh.sources)
            for (uint32_t i = 0; i < source.count * source.stride; ++i)
                summary += " " + std::to_string(source.Record(0)[i]);
        for (const Collada::Primitive& primitive : geometry.mesh.primitives)
            for (uint32_t index : primitive.indices)
                summary += " " + std::to_string(index);
        summary += "\n";
    }
    for (const Collada::Material& material : document.materials)
        summary += "material " + material.id + " " + material.imagePath + " " + material.problem + "\n";
    if (document.visualScene)
        for (const Collada::Node& node : document.visualScene->children)
            summary += "node " + node.name + "\n";
    return summary;
}

// The reading on a thread of its own, whose parser has read nothing before.
std::string FreshReading(const std::string& text)
{
    std::string summary;
    // The lambda writes to summary by reference, so the thread must be joined before the return.
    std::thread([&] { summary = Reading(text); }).join();
    return summary;
}

// Puts the use in place of the name Gun in the default document. With an empty declaration no
// DOCTYPE is added, so an entity in use is then undeclared.
std::string WithEntity(const std::string& declaration, const std::string& use)
{
    std::string text = Doc{}.Text();
    const size_t root = text.find("<COLLADA");
    if (!declaration.empty())
        text.insert(root, "<!DOCTYPE COLLADA [" + declaration + "]>");
    // The search runs after the insertion, which moves the attribute along. The 10 is the length
    // of name="Gun"; if that text were absent, replace would throw.
    text.replace(text.find("name=\"Gun\""), 10, "name=\"" + use + "\"");
    return text;
}

TEST(ColladaParserReuseTest, NothingOneDocumentLeavesChangesTheNext)
{
    const std::string good = Doc{}.Text();
    std::string cut = good.substr(0, good.size() / 2);
    std::string namesakes = good;
    // Both root tags must change together, or the document would fail as mismatched instead of
    // testing the prefix.
    namesakes.replace(namesakes.find("<COLLADA"), 8, "<d:COLLADA xmlns:d=\"urn:x\"");
    namesakes.replace(namesakes.find("</COLLADA>"), 10, "</d:COLLADA>");
    struct Row
    {
        const char* name;
        std::string first;
        std::string second;
    };
    const Row rows[] = {
        {"cut short, then whole", cut, good},
        {"mismatched tags, then whole", "<COLLADA><a xmlns:p=\"urn:p\"><p:b></a></COLLADA>", good},
        {"not XML, then whole", "\x01\x02<<", good},
        {"an entity declared, then used undeclared", WithEntity("<!ENTITY gun \"Gun\">", "&gun;"),
         WithEntity("", "&gun;")},
        {"a prefixed root, then a plain one", namesakes, good},
        {"whole twice", good, good},
        {"whole, then cut", good, cut},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string expected = FreshReading(row.second);
        std::string first, second;
        // Both readings share one new thread, and so one parser, in this order; expected comes
        // from a thread that read only the second text.
        std::thread([&] {
            first = Reading(row.first);
            second = Reading(row.second);
        }).join();
        EXPECT_EQ(first, FreshReading(row.first));
        EXPECT_EQ(second, expected);
    }
    // Equal results alone would also pass if every reading were refused, so the whole document
    // must be seen to parse. rfind from position 0 is a prefix test.
    EXPECT_EQ(FreshReading(good).rfind("parsed\n", 0), 0u);
}

TEST(ColladaParserReuseTest, ThreadsReadAtOnce)
{
    Doc other;
    other.geometries = dae::TriangleGeometry("Other", 2);
    other.nodes = dae::Node("Other", dae::Instance("Other"));
    const std::string texts[] = {Doc{}.Text(), other.Text(), "<COLLADA><broken>"};
    std::string expected[3];
    for (int i = 0; i < 3; ++i)
        expected[i] = Reading(texts[i]);
    // Two models that read alike would hide a thread getting the other's result.
    EXPECT_NE(expected[0], expected[1]);

    std::vector<std::thread> threads;
    // One slot per thread, so the counts need no lock; they are read only after the joins.
    std::vector<int> wrong(3, 0);
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 30; ++i) {
                // The threads start on different texts and change text at each step: thread 1
                // reads 1, 2, 0 and so on. Each reads the unclosed text 10 times.
                const int which = (i + t) % 3;
                if (Reading(texts[which]) != expected[which])
                    ++wrong[static_cast<size_t>(t)];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(3, 0));
}

TEST(ColladaParserReuseTest, TreesKeepTheirNamesWhenTheParserIsReplaced)
{
    const std::string good = Doc{}.Text();
    Collada::Tree kept;
    ASSERT_TRUE(kept.Parse(good.data(), good.size()));

    // Enough distinct long names that the parser is not kept after it.
    std::string many = "<COLLADA>";
    // The names run from 201 to 203 characters, about 81,000 in all.
    for (int i = 0; i < 400; ++i)
        many += "<" + std::string(200, 'n') + std::to_string(i) + "/>";
    many += "</COLLADA>";
    // Each round goes from the large document back to the small one, on the same thread that read
    // kept.
    for (int round = 0; round < 3; ++round) {
        Collada::Tree other;
        ASSERT_TRUE(other.Parse(many.data(), many.size()));
        ASSERT_TRUE(other.Parse(good.data(), good.size()));
    }

    // kept is looked at only now, after six more parses, so names that pointed into a dropped
    // parser could show here.
    ASSERT_TRUE(kept.Root());
    EXPECT_EQ(kept.Root()->name, "COLLADA");
    std::string names;
    for (const Collada::Element* child = kept.Root()->firstChild; child; child = child->next)
        names += std::string(child->name) + " ";
    EXPECT_EQ(names, "library_effects library_materials library_geometries library_visual_scenes scene ");
    EXPECT_EQ(Reading(good), FreshReading(good));
}

}  // namespace
