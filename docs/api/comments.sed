# Reads a public header's plain // comments as documentation, so that the headers keep their
# comments as they are: the opening comment documents the file, a comment on lines of its own
# documents what follows, one after a declaration documents that declaration, and a
# "// ---- Title" section heading names the member group (//@{ ... //@}) that follows it. Every
# line stays where it was, so that Doxygen's line numbers are the header's.

# The file's opening comment documents the file: #pragma once, which Doxygen does not need,
# ends it.
1,/^#pragma once/{
  s|^#pragma once$|/// @file|
  s|^//|///|
  b
}
# Preprocessor lines keep their comments (and macro bodies their lines) as they are.
/^[[:space:]]*#/{
  :macro
  /\\$/{
    n
    bmacro
  }
  b
}
# A section heading ("// ---- Title. Text", with any further comment lines) names the member
# group that follows it (//@{); without one it is no documentation of what follows. The heading
# becomes a block of its own, so that the group's first comment stays its first member's, and
# every line stays where it was.
/^\/\/ ---- /{
  :more
  $!N
  /\n[ \t]*\/\/ [^\n]*$/bmore
  /\n\/\/@{$/{
    s|^// ---- \([^.:;\n]*\)[.:;] \(.\)|/** @name \1\n \u\2|
    tsplit
    s|^// ---- |/** @name |
    s|^\(/\*\* @name [^\n]*\)\.\n|\1\n|
    s|\n// |\n |g
    s|\n//@{$| */\n///@{|
    b
    :split
    s|\n// |\n |g
    s|\n//@{$| */ ///@{|
    b
  }
  s|^[^\n]*||
  :blank
  s|\n[ \t]*//[^\n]*\n|\n\n|
  tblank
}
# A ruler between parts of a header is no text.
s|^[[:space:]]*// -\{8,\}$||
# Member group markers: a group's members without a comment share its first member's.
s|^\([[:space:]]*\)//@\([{}]\)$|\1///@\2|
t
# A comment on lines of its own.
s|^\([[:space:]]*\)//\([^/]\)|\1///\2|
t
# A comment after a declaration (not after a brace that closes one, nor inside a string).
/^[[:space:]]*}/b
s|^\([^"/]*[^[:space:]/]\)\([[:space:]][[:space:]]*\)//\([^/]\)|\1\2///<\3|
