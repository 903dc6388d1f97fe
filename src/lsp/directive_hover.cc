/*
 * Explains the directive comment at a position as Markdown. directive_hover cuts out the line,
 * finds its comment and parses what follows the `%`; described then writes the verb, lets silenced
 * or declared tell its effect, and adds the unknown words and the note. Offsets into the whole
 * text and into the line are both in use, with begin as the difference between them.
 */
#include "directive_hover.h"

#include "scrutex/positions.h"
#include "scrutex/catalogue.h"
#include "scrutex/directives.h"

namespace scrutex::lsp {

namespace {

// "silences, on this line:" and the like, by verb.
std::string_view where_silenced(DirectiveVerb verb) {
  switch (verb) {
    case DirectiveVerb::ignore_next_line: return "on the next line";
    case DirectiveVerb::ignore_file: return "from this line to the end of this file";
    case DirectiveVerb::off:
      return "from this line on, in the files included too, until a `scrutex: on` for the kind";
    // Only ignore gets here from silenced, which handles on before it asks for a place.
    default: return "on this line";
  }
}

// The message of the catalogue's heading for the code, as Markdown.
std::string_view heading(Code code) {
  std::string_view text = explanation(code);
  std::size_t end = text.find('\n');
  // Relies on the text starting with that four-character mark; a shorter text makes substr throw.
  // With no newline end is npos, and the count still covers the rest.
  return text.substr(4, end - 4);  // after "### "
}

std::string silenced(const Directive &directive) {
  if (directive.verb == DirectiveVerb::on) {
    if (directive.every_kind) return "Reports every kind of warning again from here on.\n";
    std::string markdown = "Reports these kinds again from here on:\n\n";
    for (Code code : directive.codes)
      markdown.append("- `").append(code_name(code)).append("`: ").append(heading(code)).append("\n");
    return markdown;
  }
  if (directive.every_kind)
    return "Silences every warning " + std::string(where_silenced(directive.verb)) + ".\n";
  std::string markdown = "Silences " + std::string(where_silenced(directive.verb)) + ":\n\n";
  for (Code code : directive.codes)
    markdown.append("- `").append(code_name(code)).append("`: ").append(heading(code)).append("\n");
  return markdown;
}

std::string declared(const Directive &directive) {
  if (directive.verb == DirectiveVerb::shortverb) {
    // With no character to show, the hover keeps its heading and whatever described adds after it.
    if (!directive.short_verb) return "";
    std::string c(1, static_cast<char>(*directive.short_verb));
    return "From here on, text between two `" + c + "` is verbatim, as in `\\verb" + c + "..." + c + "`.\n";
  }
  // Commands are listed with a backslash, which the names themselves do not hold; environments are
  // listed bare.
  bool skip = directive.verb == DirectiveVerb::skip;
  std::string markdown = skip ? "From here on, the brace argument of these commands is no text: "
                                "nothing in it is checked.\n\n"
                              : "From here on, these environments hold verbatim text:\n\n";
  for (const std::string &name : directive.names)
    markdown.append(skip ? "- `\\" : "- `").append(name).append("`\n");
  return markdown;
}

std::string described(const Directive &directive) {
  // Quotes the verb as it was written, so an unknown one can be recognised.
  std::string markdown = "**Scrutex directive** `" + directive.verb_word.text + "`\n\n";
  switch (directive.verb) {
    case DirectiveVerb::ignore:
    case DirectiveVerb::ignore_next_line:
    case DirectiveVerb::ignore_file:
    case DirectiveVerb::off:
    case DirectiveVerb::on: markdown += silenced(directive); break;
    case DirectiveVerb::verbatim:
    case DirectiveVerb::shortverb:
    case DirectiveVerb::skip: markdown += declared(directive); break;
    // Returns at once, so the unknown words and the note are not shown for such a verb.
    case DirectiveVerb::unknown: return markdown + "Not a verb Scrutex knows: the directive does nothing.\n";
  }
  if (!directive.unknown.empty()) {
    markdown += "\nNot known, so doing nothing:";
    for (const DirectiveWord &word : directive.unknown) markdown.append(" `").append(word.text).append("`");
    markdown += "\n";
  }
  if (!directive.note.empty()) markdown.append("\nNote: ").append(directive.note).append("\n");
  return markdown;
}

}  // namespace

std::optional<DirectiveHover> directive_hover(std::string_view text, Position position, Encoding encoding) {
  LineIndex index(text, encoding);
  std::size_t offset = index.offset(position);
  // Searches from the byte before offset, so that a position at a line's end does not take that
  // line's own newline for its start. In "ab\ncd" offset 4 finds the newline at 2, and begin
  // becomes 3. At offset 0 the subtraction would wrap, hence the test.
  std::size_t begin = offset == 0 ? 0 : text.rfind('\n', offset - 1);
  begin = begin == std::string_view::npos || offset == 0 ? 0 : begin + 1;
  // On a last line without a newline find gives npos, which the minimum turns into the text's
  // size.
  std::size_t end = std::min(text.find('\n', offset), text.size());
  // Leaves the CR of a CRLF ending out of both the parsed words and the range.
  if (end > begin && text[end - 1] == '\r') --end;
  std::string_view line = text.substr(begin, end - begin);
  std::size_t comment = comment_start(line);
  // comment counts from the line's start and offset from the text's, so begin is added before they
  // are compared. A position on the `%` itself is accepted.
  if (comment == std::string_view::npos || offset < begin + comment) return std::nullopt;
  std::optional<Directive> directive = parse_directive(line.substr(comment + 1));
  if (!directive) return std::nullopt;
  return DirectiveHover{described(*directive), index.range(begin + comment, end)};
}

}  // namespace scrutex::lsp
