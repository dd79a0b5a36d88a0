// Holds the sources to the module stack: a module includes only itself and the modules below it, and its
// link list in CMakeLists.txt names exactly the modules it includes. The stack and the link lists come
// from a rules file that CMake writes:
//
//   stack engine                 one line per layer, lowest first; modules on one line stand side by side
//   stack protocol core
//   deps net core protocol ...   the modules a module links (its own name first)
//   testing sandbox              modules every test suite may use besides those below its module
//   folders entities network ... the folders inside a module, lowest first: a folder includes only itself
//                                and the folders before it, and never the files at the module's root,
//                                which may include every folder
//
//   vh_module_stack <source root> <rules file>
//
// It reads src/<module>/ and tests/<module>/ under the source root and prints every include against the
// stack and every mismatch of a link list; it fails when there is any.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rules {
  std::map<std::string, int> layer;  // module -> layer, 0 lowest
  std::vector<std::vector<std::string>> layers;
  std::map<std::string, std::set<std::string>> deps;
  std::set<std::string> testing;
  std::map<std::string, std::map<std::string, int>> folders;  // module -> folder -> place, 0 lowest
};

bool ReadRules(const fs::path& file, Rules& rules, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind) || kind[0] == '#') continue;
    std::vector<std::string> names;
    for (std::string w; words >> w;) names.push_back(w);
    if (kind == "stack" && !names.empty()) {
      for (const auto& n : names) {
        if (rules.layer.count(n)) {
          error = file.string() + ":" + std::to_string(number) + ": " + n + " stands twice in the stack";
          return false;
        }
        rules.layer[n] = static_cast<int>(rules.layers.size());
      }
      rules.layers.push_back(names);
    } else if (kind == "deps" && !names.empty()) {
      auto& d = rules.deps[names[0]];
      d.insert(names.begin() + 1, names.end());
    } else if (kind == "testing") {
      rules.testing.insert(names.begin(), names.end());
    } else if (kind == "folders" && names.size() > 1) {
      auto& order = rules.folders[names[0]];
      for (std::size_t i = 1; i < names.size(); ++i) {
        if (!order.emplace(names[i], static_cast<int>(i - 1)).second) {
          error = file.string() + ":" + std::to_string(number) + ": " + names[i] + " stands twice in the folders of " +
                  names[0];
          return false;
        }
      }
    } else {
      error = file.string() + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
      return false;
    }
  }
  for (const auto& [m, d] : rules.deps) {
    if (!rules.layer.count(m)) {
      error = "module " + m + " has a link list but no place in the stack";
      return false;
    }
  }
  for (const auto& [m, order] : rules.folders) {
    if (!rules.layer.count(m)) {
      error = "module " + m + " has a folder order but no place in the stack";
      return false;
    }
  }
  return true;
}

std::string StackText(const Rules& rules) {
  std::string text;
  for (const auto& names : rules.layers) {
    if (!text.empty()) text += " < ";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  }
  return text;
}

// The target of an #include line, or empty. Quoted and angled forms alike: a project header is
// a project header whichever way it is named.
std::string IncludeTarget(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return {};
  const char close = line[i] == '"' ? '"' : '>';
  const std::size_t end = line.find(close, i + 1);
  if (end == std::string::npos) return {};
  return line.substr(i + 1, end - i - 1);
}

struct Checker {
  fs::path root;
  const Rules& rules;
  std::vector<std::string> problems;
  std::map<std::string, std::map<std::string, std::string>> included;  // module -> module -> first place

  // The first folder under src/ of a file there ("app" for src/app/main.cpp), or empty for a file
  // elsewhere (the tests' own headers).
  std::string FolderOf(const fs::path& file) const {
    const fs::path rel = file.lexically_normal().lexically_relative(root / "src");
    if (rel.empty() || *rel.begin() == ".." || ++rel.begin() == rel.end()) return {};
    return rel.begin()->string();
  }

  // The folder of a file inside its module (src/entities/players/a.h: "players"), or empty for a file at
  // the module's root.
  std::string SubfolderOf(const fs::path& file) const {
    const fs::path rel = file.lexically_normal().lexically_relative(root / "src");
    auto it = rel.begin();
    if (rel.empty() || it == rel.end() || ++it == rel.end()) return {};
    const std::string folder = it->string();
    return ++it == rel.end() ? std::string() : folder;
  }

  // An include between two folders of a module that keeps a folder order, against that order; empty when
  // it keeps to it.
  std::string FolderProblem(const std::string& module, const fs::path& from, const fs::path& to) const {
    const auto found = rules.folders.find(module);
    if (found == rules.folders.end()) return {};
    const auto& order = found->second;
    const std::string mine = SubfolderOf(from), theirs = SubfolderOf(to);
    if (mine.empty() || mine == theirs) return {};  // the root joins every folder
    const auto place = [&](const std::string& folder) {
      const auto at = order.find(folder);
      return at == order.end() ? -1 : at->second;
    };
    if (place(mine) < 0) return "the folder " + module + "/" + mine + " has no place in the module's folder order";
    if (theirs.empty()) return "the root of " + module + ", which stands above every folder of it";
    if (place(theirs) < 0) return "the folder " + module + "/" + theirs + ", which has no place in the module's folder order";
    if (place(theirs) > place(mine)) return module + "/" + theirs + ", which stands above " + module + "/" + mine;
    return {};
  }

  // Where the include resolves, as the compiler looks for it: beside the including file, then under
  // src/ (every module's include directory). Empty when it is none of the project's src/ files.
  fs::path Resolve(const fs::path& from, const std::string& target) const {
    std::error_code ec;
    fs::path beside = (from.parent_path() / target).lexically_normal();
    if (fs::is_regular_file(beside, ec)) return beside;
    fs::path underSrc = (root / "src" / target).lexically_normal();
    if (fs::is_regular_file(underSrc, ec)) return underSrc;
    return {};
  }

  // May code of `module` (or its tests) include `other`?
  bool Allowed(const std::string& module, const std::string& other, bool test) const {
    if (module == other) return true;
    if (test && rules.testing.count(other)) return true;
    return rules.layer.at(other) < rules.layer.at(module);
  }

  void CheckFile(const fs::path& file, const std::string& module, bool test) {
    std::ifstream in(file);
    std::string line;
    int number = 0;
    const std::string shown = file.lexically_relative(root).string();
    while (std::getline(in, line)) {
      ++number;
      const std::string target = IncludeTarget(line);
      if (target.empty()) continue;
      const fs::path resolved = Resolve(file, target);
      if (resolved.empty()) continue;
      const std::string other = FolderOf(resolved);
      if (other.empty()) continue;
      const std::string place = shown + ":" + std::to_string(number);
      const std::string who = test ? "the tests of " + module + " include" : module + " includes";
      if (!rules.layer.count(other)) {
        problems.push_back(place + ": " + who + " \"" + target + "\", which belongs to no module of the stack");
        continue;
      }
      if (!test && other == module) {
        const std::string folderProblem = FolderProblem(module, file, resolved);
        if (!folderProblem.empty())
          problems.push_back(place + ": " + module + "/" + SubfolderOf(file) + " includes \"" + target + "\" of " +
                             folderProblem);
      }
      if (!Allowed(module, other, test)) {
        const bool beside = rules.layer.at(other) == rules.layer.at(module);
        problems.push_back(place + ": " + who + " \"" + target + "\" of " + other + ", which stands " +
                           (beside ? "beside " : "above ") + module + " in the module stack");
      }
      if (!test && other != module) included[module].emplace(other, place);
    }
  }

  void CheckTree(const fs::path& dir, const std::string& module, bool test) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const auto ext = it->path().extension();
      if (it->is_regular_file(ec) && (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc"))
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& f : files) CheckFile(f, module, test);
  }

  void CheckDeps() {
    for (const auto& [module, listed] : rules.deps) {
      const auto& uses = included[module];
      for (const auto& [other, place] : uses) {
        if (!listed.count(other))
          problems.push_back(place + ": " + module + " includes " + other + ", which its link list in " +
                             "CMakeLists.txt does not name: add vh_" + other + " to its DEPS");
      }
      for (const auto& other : listed) {
        if (rules.layer.count(other) && !uses.count(other))
          problems.push_back("CMakeLists.txt: " + module + " links vh_" + other +
                             " but includes nothing of it: take vh_" + other + " out of its DEPS");
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vh_module_stack <source root> <rules file>\n");
    return 2;
  }
  Rules rules;
  std::string error;
  if (!ReadRules(argv[2], rules, error)) {
    std::fprintf(stderr, "vh_module_stack: %s\n", error.c_str());
    return 2;
  }
  // An absolute root, so that the paths of the walked files and of the includes compare alike.
  Checker checker{fs::absolute(argv[1]).lexically_normal(), rules, {}, {}};
  for (const auto& [module, layer] : rules.layer) {
    checker.CheckTree(checker.root / "src" / module, module, false);
    checker.CheckTree(checker.root / "tests" / module, module, true);
  }
  checker.CheckDeps();
  for (const auto& p : checker.problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (!checker.problems.empty()) {
    std::fprintf(stderr, "vh_module_stack: %zu problem(s) with the module stack %s\n",
                 checker.problems.size(), StackText(rules).c_str());
    return 1;
  }
  return 0;
}
