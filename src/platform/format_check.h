// The compiler checks the arguments of a printf-style function of ours against its format. With
// MinGW the programs use MinGW's own C99 printf family, whose formats are GCC's "gnu_printf".
#pragma once

#if defined(__MINGW32__) && !defined(__clang__)
#define MA85_PRINTF_FORMAT(formatIndex, firstArgument) \
  __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#else
#define MA85_PRINTF_FORMAT(formatIndex, firstArgument) \
  __attribute__((format(printf, formatIndex, firstArgument)))
#endif
