// The rank of a byte restated plainly, for checking the library's class
// table: its class ('0' control, '1' punctuation, '2' digit, '4' letter)
// times 256 plus the byte folded to 7 bits and upper case. Shared by the
// rank tests and the rank fuzzer.
#ifndef DELVEX_TESTS_COMMON_RANK_ORACLE_H
#define DELVEX_TESTS_COMMON_RANK_ORACLE_H

inline int rank_oracle(int byte)
{
    int f = byte & 0x7F;
    if (f >= 'a' && f <= 'z')
        f -= 'a' - 'A';
    int cls;
    if (f < 0x20 || f == 0x7F)
        cls = '0';
    else if (f >= '0' && f <= '9')
        cls = '2';
    else if (f >= 'A' && f <= 'Z')
        cls = '4';
    else
        cls = '1';
    return cls * 256 + f;
}

#endif
