// Directive comments: what a writer tells the checker in the document itself,
// in a comment of the form "% scrutex: VERB ARGUMENTS -- NOTE". They silence
// warnings where they stand (ignore, ignore-next-line, ignore-file) or from
// there on in reading order (off, until on), or declare what a package the
// checker never reads defines (verbatim, shortverb) and which commands'
// arguments are no text (skip).
//
// A check honours them on its own; this header is for the front-ends that
// show a directive (hover) or write one (a quick fix).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scrutex/check.h"
#include "scrutex/fixes.h"

namespace scrutex {

enum class DirectiveVerb {
  ignore,            // the warnings that name the directive's line
  ignore_next_line,  // the warnings that name the next line of the same file
  ignore_file,       // the warnings from the directive's line to the file's end
  verbatim,          // the environments named are verbatim-like from here on
  shortverb,         // the character given delimits verbatim text from here on
  off,               // the warnings from here on in reading order, across files, until on
  on,                // ends off for the kinds named
  skip,              // the brace argument of each command named is no text from here on
  unknown,           // a verb the checker does not know: nothing else is read
};

// A word of a directive as written, and where it starts in the comment text
// that was parsed.
struct DirectiveWord {
  std::string text;
  std::size_t offset = 0;
};

struct Directive {
  DirectiveVerb verb = DirectiveVerb::unknown;
  DirectiveWord verb_word;               // the verb as written
  std::vector<DirectiveWord> arguments;  // after the verb, in order (none after an unknown verb)
  std::size_t offset = 0;                // where "scrutex:" starts in the comment text
  std::size_t end = 0;                   // where the last word read ends, before any note
  std::string note;                      // the writer's words after "--", for people only

  // For the three ignore verbs, off and on: the kinds named. No argument at
  // all means every kind; otherwise the known codes among the arguments.
  bool every_kind = false;
  std::vector<Code> codes;

  // For verbatim: the environment names. For skip: the command names,
  // without their backslash. For shortverb: its one character.
  std::vector<std::string> names;
  std::optional<unsigned char> short_verb;

  // The words the checker reports as "unknown ... in a scrutex directive",
  // in order: an unknown verb alone, or each unknown code, or a shortverb
  // argument that is not one character, or a skip argument that is no
  // control word.
  std::vector<DirectiveWord> unknown;
};

// Reads a comment's text after its percent sign (to the line end, which it
// does not hold; a CR at its end is taken as part of a CR LF line end). A
// directive is optional blanks, "scrutex:" in any case, optional blanks, a
// verb and its arguments, separated by blanks or commas; a word "--" and all
// after it is the writer's note. Verbs and codes are read in lower case, as
// the catalogue writes them. Anything else, such as a comment in which
// "scrutex:" does not come first or no verb follows it, is no directive.
std::optional<Directive> parse_directive(std::string_view comment);

// Where the comment of a line starts: its first `%` that no backslash
// escapes; npos when the line has none.
std::size_t comment_start(std::string_view line);

// The edit that silences warning where it stands, given the bytes of its
// file: `% scrutex: ignore CODE` appended to the line the warning names, or
// its code added to the line's ignore directive. Where a comment at the end
// would change what the line says, `% scrutex: ignore-next-line CODE` goes on
// a line of its own above, indented as the line is (or the code joins such a
// directive there): a line that has a comment already (a `%` that ends it on
// purpose is one), that is blank (a comment would end the paragraph break it
// makes), that ends in a control symbol `\` a blank would follow, inside the
// argument of a command that reads it as verbatim text (\url{...},
// \index{...}), where a `%` is a character, or in a file name given to
// \input, \include or \subfile without braces; and a line followed by one
// that starts with what the checker reads with the line end before it (`~`,
// `.`, `\ref`), which a comment would hide. The start of a file gets a
// directive line of its own above everything; the empty last line of a file
// that ends with a line end gets the directive with no line end. Nothing for
// a warning in verbatim text, where no comment is read.
std::optional<Fix> silence_here(const Warning &warning, std::string_view file_text);

// The edit that silences every warning of the kind in the file:
// `% scrutex: ignore-file CODE` as its first line, or the code added to the
// ignore-file directive that is its first line. A first line that Emacs or
// TeX reads only there (`% -*- coding: utf-8 -*-`, a `%&` format line)
// stays first, and the directive is the second line.
Fix silence_in_file(Code code, std::string_view file_text);

// The edit that silences every warning of the kind in the whole document,
// given the bytes of its root file: `% scrutex: off CODE` as the root's
// first line (its second after a line that stays first, as above), or the
// code added to the off directive there. A code is added to a directive
// before the writer's note.
Fix silence_in_document(Code code, std::string_view root_text);

}  // namespace scrutex
