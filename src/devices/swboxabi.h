#pragma once

// The C interface a telephone box maker's shared library offers in place of the box's own
// Windows library. Every call returns an int exactly as the box does; the program relies on:
//
//   int SW_Init(void);            0: the box is not available; anything else: ready
//   int SW_SetType(int code);     the type code (serial box: line count and port; USB box: 2);
//                                 the result is not used
//   int SW_GetCount(void);        the number of lines; negative: no box
//   int SW_ReceiveCID(int line, char* number, int size);
//                                 -1: stop asking this round; 0: no new number; otherwise the
//                                 caller's number, zero-terminated, written into `number` (at
//                                 most `size` bytes with the terminating zero; the program keeps
//                                 the first 17 characters)
//
// The USB recording box also offers:
//
//   int SW_CheckOffHook(int line);       -1: box error; 1: handset lifted; 0: handset down
//   int SW_StartFileRecord(int line, const char* file, int maxBytes);
//                                        records the line into the WAV file `file` (a path in
//                                        the system's file name encoding, UTF-8 on Linux);
//                                        -1: the recording could not start
//   int SW_StopFileRecord(int line);     -1: box error
//   int SW_CheckFileRecordEnd(int line); -1: box error; 0: the box ended the recording by
//                                        itself and it must be stopped; otherwise still going
//   int SW_ReceiveDTMF(int line, char* digits, int size);
//                                        -1: box error; 0: nothing dialled; otherwise the digits
//                                        dialled since the last call, zero-terminated, in
//                                        `digits` (at most `size` bytes)
//   int SW_Free(void);                   releases the box
//
// Lines count from 0. The calls are made from one thread, once a second each.
extern "C" {
using SwInitFn = int (*)();
using SwSetTypeFn = int (*)(int);
using SwGetCountFn = int (*)();
using SwReceiveTextFn = int (*)(int, char*, int);
using SwLineFn = int (*)(int);
using SwStartFileRecordFn = int (*)(int, const char*, int);
using SwFreeFn = int (*)();
}
