// Every #include in src/ goes to the including file's own layer or a lower
// one. The layers are the ones docs/ARCHITECTURE.md lists in its "layers"
// block, lowest first; a layer marked "!" is sealed: only its own files
// include it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string_view>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
    std::string name;
    bool sealed = false;
    std::vector<std::string> patterns;  // relative to src/; "*" stays inside one path part
};

struct Include {
    std::string file;    // the including file, relative to src/
    std::string target;  // the included header, relative to src/
};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The "layers" block: "name: pattern pattern ...", "name!:" for a sealed
// layer, "#" comments.
std::vector<Layer> parseLayers(const std::string& document) {
    std::vector<Layer> layers;
    std::istringstream in(document);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside) {
            inside = line == "```layers";
            continue;
        }
        if (line.rfind("```", 0) == 0) break;
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        Layer layer;
        layer.name = line.substr(0, colon);
        if (!layer.name.empty() && layer.name.back() == '!') {
            layer.sealed = true;
            layer.name.pop_back();
        }
        std::istringstream patterns(line.substr(colon + 1));
        for (std::string p; patterns >> p;) layer.patterns.push_back(p);
        layers.push_back(layer);
    }
    return layers;
}

bool matches(const std::string& pattern, const std::string& path) {
    static std::map<std::string, std::regex> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end()) {
        std::string expression;
        for (char c : pattern) {
            if (c == '*') expression += "[^/]*";
            else if (std::string_view(".+()[]{}^$|\\?").find(c) != std::string_view::npos)
                expression += std::string("\\") + c;
            else expression += c;
        }
        it = compiled.emplace(pattern, std::regex(expression)).first;
    }
    return std::regex_match(path, it->second);
}

// The layer a file belongs to: the one whose matching pattern names most
// of it (the most characters besides wildcards); -1 when none matches, -2
// when two match as closely.
int layerOf(const std::vector<Layer>& layers, const std::string& path) {
    int best = -1;
    long bestLength = -1;
    bool tie = false;
    for (size_t i = 0; i < layers.size(); ++i) {
        for (const std::string& p : layers[i].patterns) {
            if (!matches(p, path)) continue;
            const long length = long(p.size()) - std::count(p.begin(), p.end(), '*');
            if (length > bestLength) {
                best = int(i);
                bestLength = length;
                tie = false;
            } else if (length == bestLength && int(i) != best) {
                tie = true;
            }
        }
    }
    return tie ? -2 : best;
}

// What is wrong with the includes, one line each; empty when nothing is.
std::vector<std::string> violations(const std::vector<Layer>& layers, const std::vector<std::string>& files,
                                    const std::vector<Include>& includes) {
    std::vector<std::string> found;
    auto classify = [&](const std::string& path) {
        const int layer = layerOf(layers, path);
        if (layer == -1) found.push_back(path + ": in no layer");
        if (layer == -2) found.push_back(path + ": in two layers");
        return layer;
    };
    std::map<std::string, int> layerByFile;
    for (const std::string& f : files) layerByFile[f] = classify(f);
    for (const Include& inc : includes) {
        const auto target = layerByFile.find(inc.target);
        if (target == layerByFile.end()) {
            found.push_back(inc.file + ": includes " + inc.target + ", which is not in src/");
            continue;
        }
        const int from = layerByFile[inc.file], to = target->second;
        if (from < 0 || to < 0 || from == to) continue;
        if (to > from) {
            found.push_back(inc.file + " (" + layers[size_t(from)].name + ") includes " + inc.target + " (" +
                            layers[size_t(to)].name + "), a higher layer");
        } else if (layers[size_t(to)].sealed) {
            found.push_back(inc.file + " includes " + inc.target + " of the sealed layer " + layers[size_t(to)].name);
        }
    }
    return found;
}

std::vector<Include> includesOf(const std::string& file, const std::string& text) {
    std::vector<Include> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t hash = line.find_first_not_of(" \t");
        if (hash == std::string::npos || line[hash] != '#') continue;
        const size_t word = line.find_first_not_of(" \t", hash + 1);
        if (word == std::string::npos || line.compare(word, 7, "include") != 0) continue;
        const size_t open = line.find('"', word + 7);
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close != std::string::npos) out.push_back({file, line.substr(open + 1, close - open - 1)});
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(IncludeDirection, EveryIncludeOfTheTreeGoesDownOrSideways) {
    const fs::path root = MERIDOX_SOURCE_DIR;
    const std::vector<Layer> layers = parseLayers(readAll(root / "docs/ARCHITECTURE.md"));
    ASSERT_GE(layers.size(), 5u) << "no layers block in docs/ARCHITECTURE.md";
    std::vector<std::string> files;
    std::vector<Include> includes;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string rel = fs::relative(entry.path(), root / "src").generic_string();
        files.push_back(rel);
        for (const Include& inc : includesOf(rel, readAll(entry.path()))) includes.push_back(inc);
    }
    ASSERT_GT(includes.size(), 100u);
    const std::vector<std::string> wrong = violations(layers, files, includes);
    EXPECT_TRUE(wrong.empty()) << joined(wrong);
}

// The checker on a tree of its own: an include upwards, one into a sealed
// layer and a file of no layer are caught; includes downwards and inside a
// layer pass.
TEST(IncludeDirection, ForbiddenIncludesAreFound) {
    const std::vector<Layer> layers = parseLayers(
        "text\n```layers\n# lowest first\nlow: low/*\nhidden!: low/hidden/*\nhigh: high/* low/lifted.h\n```\n");
    ASSERT_EQ(layers.size(), 3u);
    const std::vector<std::string> files = {"low/a.h",        "low/b.cpp",  "low/lifted.h",
                                            "low/hidden/x.h", "high/c.cpp", "odd/d.h"};
    struct Case {
        Include include;
        bool allowed;
    };
    const Case cases[] = {
        {{"low/b.cpp", "low/a.h"}, true},
        {{"high/c.cpp", "low/a.h"}, true},
        {{"high/c.cpp", "low/lifted.h"}, true},
        {{"low/b.cpp", "low/lifted.h"}, false},  // the more specific pattern puts it higher
        {{"high/c.cpp", "low/hidden/x.h"}, false},
        {{"low/b.cpp", "low/missing.h"}, false},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> wrong =
            violations(layers, {"low/a.h", "low/b.cpp", "low/lifted.h", "low/hidden/x.h", "high/c.cpp"}, {c.include});
        EXPECT_EQ(wrong.empty(), c.allowed) << c.include.file << " -> " << c.include.target << "\n" << joined(wrong);
    }
    const std::vector<std::string> wrong = violations(layers, files, {});
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0], "odd/d.h: in no layer");
}

}  // namespace
