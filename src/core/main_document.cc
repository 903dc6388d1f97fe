// The likeliest main documents of a project: the rule is told in its header.
#include "scrutex/main_document.h"

#include <algorithm>
#include <set>

#include "letter_case.h"
#include "scrutex/directives.h"

namespace scrutex {

namespace {

// How far down the comment is looked for: editors that write it put it at
// the top, and a line far down is more likely an example in the text.
constexpr int comment_lines = 20;

// Reads "% !TEX root = FILE" off the front of a line, case and blanks as
// the editors that write it allow.
class CommentReader {
 public:
  explicit CommentReader(std::string_view line) : rest_(line) {}
  void blanks() {
    while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t')) rest_.remove_prefix(1);
  }
  // Takes expected off the front only on a match and otherwise leaves the rest as it was, so a
  // caller can try a word and go on. The expected word must be in lower case, as only the text's
  // letters are folded.
  bool word(std::string_view expected) {
    if (!starts_with_any_case(rest_, expected)) return false;
    rest_.remove_prefix(expected.size());
    return true;
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

std::optional<std::string> comment_root(std::string_view line) {
  CommentReader reader(line);
  reader.blanks();
  if (!reader.word("%")) return std::nullopt;
  // Further percent signs count only when they touch the first: "%% ! tex ROOT = a b.tex" is read,
  // "% % !TEX root = x" is not.
  while (reader.word("%")) {}
  reader.blanks();
  if (!reader.word("!")) return std::nullopt;
  reader.blanks();
  // This is the one place where a blank is required, so "!TEXroot" is refused while
  // "root=../book.tex" passes.
  if (!reader.word("tex") || !(reader.rest().starts_with(' ') || reader.rest().starts_with('\t')))
    return std::nullopt;
  reader.blanks();
  if (!reader.word("root")) return std::nullopt;
  reader.blanks();
  if (!reader.word("=")) return std::nullopt;
  reader.blanks();
  std::string_view name = reader.rest();
  // The carriage return of a CRLF line goes with the trailing blanks; blanks inside the name stay,
  // as in "a b.tex".
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r'))
    name.remove_suffix(1);
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

// Whether a comment begins before at on its line.
bool commented_out(std::string_view text, std::size_t at) {
  // The search for the line's start begins one byte before at, which would wrap round at position
  // 0, so that case is taken apart.
  std::size_t line_end = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
  std::size_t line = line_end == std::string_view::npos ? 0 : line_end + 1;
  // Only the bytes before at are looked at, so a comment that follows the command on the same line
  // does not hide it.
  return comment_start(text.substr(line, at - line)) != std::string_view::npos;
}

// The names given to \input{} and \include{} outside comments.
std::vector<std::string> included_names(std::string_view text) {
  std::vector<std::string> names;
  for (std::size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at + 1)) {
    std::string_view rest = text.substr(at + 1);
    // A longer command that starts the same way, such as \includegraphics, gets a length here too
    // and is dropped below, because the next byte that is no blank is then not a brace.
    std::size_t length = rest.starts_with("input") ? 5 : rest.starts_with("include") ? 7 : 0;
    if (length == 0) continue;
    std::size_t open = rest.find_first_not_of(" \t\r\n", length);
    if (open == std::string_view::npos || rest[open] != '{') continue;
    std::size_t close = rest.find('}', open);
    if (close == std::string_view::npos || commented_out(text, at)) continue;
    names.emplace_back(rest.substr(open + 1, close - open - 1));
  }
  return names;
}

bool is_tex(std::string_view path) {
  return ends_with_any_case(path, ".tex") || ends_with_any_case(path, ".ltx");
}

std::string_view folder_of(std::string_view path) { return path.substr(0, path.rfind('/')); }

// "." and empty parts dropped, ".." taken back, from the root down.
std::string normal(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // A ".." with nothing left to take back is ignored, so no path climbs above the root:
    // "/Chapter1/../thesis.tex" gives "/thesis.tex", and so does "/../thesis.tex".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
  }
  std::string joined;
  for (std::string_view part : parts) joined.append("/").append(part);
  return joined.empty() ? "/" : joined;
}

std::string_view trimmed(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// Finds the project's files by the names other files give them. It keeps a reference to the map,
// which must outlive it.
class Project {
 public:
  explicit Project(const std::map<std::string, std::string_view> &texts) : texts_(texts) {
    // True when the last slash of every path is its first byte, so all files lie side by side at
    // the root and folders in written names can't be matched.
    loose_ = std::all_of(texts.begin(), texts.end(),
                         [](const auto &file) { return file.first.rfind('/') == 0; });
  }

  // The file a name written in the file at from refers to, if the project has it.
  std::optional<std::string> resolve(const std::string &from, std::string_view name) const {
    name = trimmed(name);
    std::string joined;
    if (!name.starts_with('/')) joined.append(folder_of(from)).push_back('/');
    joined = normal(joined.append(name));
    // The full path goes first, and each path is tried as written before ".tex" is added. With
    // loose files, "chapters/one" written in /thesis.tex tries /chapters/one, /chapters/one.tex,
    // /one and then /one.tex.
    std::vector<std::string> tried{joined};
    if (loose_) tried.push_back(std::string(joined.substr(joined.rfind('/'))));
    for (const std::string &path : tried)
      for (const std::string &candidate : {path, path + ".tex"})
        if (texts_.count(candidate)) return candidate;
    return std::nullopt;
  }

 private:
  const std::map<std::string, std::string_view> &texts_;
  bool loose_ = false;
};

// How many files of the project each TeX file pulls in, directly or not.
std::map<std::string, std::size_t> reach_counts(const std::map<std::string, std::vector<std::string>> &graph) {
  std::map<std::string, std::size_t> counts;
  for (const auto &[start, ignored] : graph) {
    // The start is seen from the beginning, so files that include each other end the walk, and a
    // file pulled in twice counts once. The start itself is taken off the count at the end.
    std::set<std::string> seen{start};
    std::vector<std::string> todo{start};
    while (!todo.empty()) {
      auto next = graph.find(todo.back());
      todo.pop_back();
      // A file that isn't TeX has no entry in the graph: it is counted, but not followed.
      if (next == graph.end()) continue;
      for (const std::string &target : next->second)
        if (seen.insert(target).second) todo.push_back(target);
    }
    counts[start] = seen.size() - 1;
  }
  return counts;
}

}  // namespace

std::optional<std::string> root_comment(std::string_view text) {
  // The first root comment found ends the search, even if its name later resolves to no file.
  for (int line = 0; line < comment_lines && !text.empty(); ++line) {
    std::size_t end = text.find('\n');
    if (std::optional<std::string> named = comment_root(text.substr(0, end))) return named;
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return std::nullopt;
}

bool declares_document(std::string_view text) {
  constexpr std::string_view command = "\\documentclass";
  for (std::size_t at = text.find(command); at != std::string_view::npos; at = text.find(command, at + 1))
    if (!commented_out(text, at)) return true;
  return false;
}

std::vector<std::string> main_documents(const std::map<std::string, std::string_view> &texts,
                                        WithoutDocuments without) {
  Project project(texts);
  std::set<std::string> candidates;
  std::map<std::string, int> votes;
  std::map<std::string, std::vector<std::string>> graph;
  for (const auto &[path, text] : texts) {
    if (!is_tex(path)) continue;
    if (declares_document(text)) candidates.insert(path);
    if (std::optional<std::string> named = root_comment(text))
      if (std::optional<std::string> target = project.resolve(path, *named)) {
        // The named file becomes a candidate even without a \documentclass of its own, and each
        // file that names it adds one vote.
        candidates.insert(*target);
        ++votes[*target];
      }
    // The entry is made even for a file that pulls in nothing, since the fallback below takes its
    // candidates from the graph's keys.
    std::vector<std::string> &pulled = graph[path];
    for (const std::string &name : included_names(text))
      if (std::optional<std::string> target = project.resolve(path, name)) pulled.push_back(*target);
  }
  if (candidates.empty() && without == WithoutDocuments::every_tex_file)
    for (const auto &[path, ignored] : graph) candidates.insert(path);
  std::map<std::string, std::size_t> reach = reach_counts(graph);
  auto depth = [](const std::string &path) { return std::count(path.begin(), path.end(), '/'); };
  std::vector<std::string> ranked(candidates.begin(), candidates.end());
  // Votes outweigh reach, and reach outweighs depth. A file with one vote comes before one that
  // pulls in four files without a vote. A candidate missing from either map reads as zero.
  std::stable_sort(ranked.begin(), ranked.end(), [&](const std::string &a, const std::string &b) {
    if (votes[a] != votes[b]) return votes[a] > votes[b];
    if (reach[a] != reach[b]) return reach[a] > reach[b];
    return depth(a) < depth(b);  // then by path, as the set holds them
  });
  return ranked;
}

}  // namespace scrutex
