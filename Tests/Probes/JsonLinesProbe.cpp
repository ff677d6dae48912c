// tarvenik_json_lines_probe LABEL [NAME…]
// Reads a tool's output on standard input: every line must be one JSON object, and at least one
// line must come. Each NAME must be the value of a string field of some object, whole or as
// one component of a path. Reports what fails, prefixed with LABEL; exits with 1 then.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

void collectStrings(const nlohmann::json& value, std::set<std::string>& into) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        into.insert(text);
        for (std::size_t start = 0, slash = 0; slash != std::string::npos; start = slash + 1) {
            slash = text.find('/', start);
            into.insert(text.substr(start, slash == std::string::npos ? slash : slash - start));
        }
    } else if (value.is_structured()) {
        for (const auto& item : value)
            collectStrings(item, into);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvenik_json_lines_probe LABEL [NAME…]\n");
        return 2;
    }
    const std::string label = argv[1];
    std::set<std::string> strings;
    std::string line;
    long lines = 0;
    bool failed = false;
    while (std::getline(std::cin, line)) {
        ++lines;
        try {
            const nlohmann::json object = nlohmann::json::parse(line);
            if (!object.is_object())
                throw std::runtime_error("not an object");
            collectStrings(object, strings);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: line %ld is not a JSON object (%s): %s\n", label.c_str(), lines,
                         error.what(), line.c_str());
            failed = true;
        }
    }
    if (lines == 0) {
        std::fprintf(stderr, "%s: no output\n", label.c_str());
        failed = true;
    }
    for (int i = 2; i < argc; ++i)
        if (!strings.count(argv[i])) {
            std::fprintf(stderr, "%s: no string field holds \"%s\"\n", label.c_str(), argv[i]);
            failed = true;
        }
    return failed ? 1 : 0;
}
