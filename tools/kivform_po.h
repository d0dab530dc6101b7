// kivform's translation commands:
//
//   kivform --po FILE                      the template (.pot) of the description's help texts,
//                                          on standard output
//   kivform --apply-po FILE LANG.po -o OUT the description with the PO file's translations, to
//                                          OUT (written whole or not at all)
#pragma once

// Runs the command of argv (argv[1] is --po or --apply-po); the exit status.
int PoCommand(int argc, char **argv);
