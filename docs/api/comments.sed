# Reads a public header's plain // comments as documentation, so that the headers keep their
# comments as they are: the opening comment documents the file, a comment on lines of its own
# documents what follows, one after a declaration documents that declaration, and a
# "// ---- Title" section heading with its lines names a member group up to the next heading.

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
# A section heading opens a group, closing the one before; the heading's further lines are the
# group's text.
/^\/\/ ---- /{
  x
  /^open$/{
    x
    i///@}
    bheading
  }
  x
  :heading
  x
  s|.*|open|
  x
  s|^// ---- \([^.]*\)\. \(..*\)|/// @name \1\n/// \2|
  s|^// ---- |/// @name |
  :more
  n
  /^\/\/ /{
    s|^//|///|
    bmore
  }
  i///@{
}
# The namespace's end closes the last group.
/^} \/\/ namespace kiv$/{
  x
  /^open$/{
    s|.*||
    x
    i///@}
    b
  }
  x
  b
}
# A ruler between parts of a header is no text.
/^[[:space:]]*\/\/ -\{8,\}$/d
# Member group markers: a group's members without a comment share its first member's.
s|^\([[:space:]]*\)//@\([{}]\)$|\1///@\2|
t
# A comment on lines of its own.
s|^\([[:space:]]*\)//\([^/]\)|\1///\2|
t
# A comment after a declaration (not after a brace that closes one, nor inside a string).
/^[[:space:]]*}/b
s|^\([^"/]*[^[:space:]/]\)\([[:space:]][[:space:]]*\)//\([^/]\)|\1\2///<\3|
