# Reads a public header's plain // comments as documentation, so that the headers keep their
# comments as they are: the opening comment documents the file, a comment on lines of its own
# documents what follows, one after a declaration documents that declaration, and a
# "// ---- Title" section heading names the member group (//@{ ... //@}) that follows it. Every
# line stays where it was, so that Doxygen's line numbers are the header's.

# The file's opening comment, up to #pragma once.
1,/^#pragma once/{
  1{
    s|^// |/// @file\n/// |
    b
  }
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
# group that follows it (//@{); without one it is no documentation of what follows.
/^\/\/ ---- /{
  :more
  $!N
  /\n[[:space:]]*\/\/ [^\n]*$/bmore
  /\n[[:space:]]*\/\/@{$/{
    s|^// ---- \([^.:;\n]*\)[.:;] \(.\)|/// @name \1\n/// \u\2|
    s|^// ---- |/// @name |
    s|^\(/// @name [^\n]*\)\.\n|\1\n|
    s|\n\([[:space:]]*\)//\([^/@]\)|\n\1///\2|g
    s|//@{$|/*@{*/|
    x
    s|.*|heading group|
    x
    b
  }
  s|^[^\n]*||
  :blank
  s|\n[[:space:]]*//[^\n]*\n|\n\n|
  tblank
}
# A ruler between parts of a header is no text.
s|^[[:space:]]*// -\{8,\}$||
# Member group markers: a group's members without a comment share its first member's. (After a
# heading the marker is /*@{*/, which keeps the first member's comment apart from the heading's.)
/^[[:space:]]*\/\/@}$/{
  x
  /^heading group$/{
    s|.*||
    x
    s|//@}|/*@}*/|
    b
  }
  x
}
s|^\([[:space:]]*\)//@\([{}]\)$|\1///@\2|
t
# A comment on lines of its own.
s|^\([[:space:]]*\)//\([^/]\)|\1///\2|
t
# A comment after a declaration (not after a brace that closes one, nor inside a string).
/^[[:space:]]*}/b
s|^\([^"/]*[^[:space:]/]\)\([[:space:]][[:space:]]*\)//\([^/]\)|\1\2///<\3|
