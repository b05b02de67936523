/*
 * gpsfeed: reads NMEA RMC sentences from a serial GPS receiver and hands the
 * newest fix to its host through a callback, at most once every 5 seconds.
 *
 * The host loads libgpsfeed.so with dlopen and binds the two exports by name:
 *
 *   int  _CreateDLL(TFixCallback callback, const char *port, int bitRate);
 *   void _Destroy(void);
 *
 * _CreateDLL first does what _Destroy does, then opens the port (8N1, no flow
 * control, DTR raised) at the given bit rate and starts the reader thread.
 * It returns 0 when the port is open and being read, 1 otherwise. The port is
 * a device path ("/dev/ttyUSB0") or a name under /dev ("ttyS0"). The library
 * copies the name at once. A null callback is allowed: nothing is delivered.
 *
 * _Destroy stops the reader and closes the port. When it returns no callback
 * is running and none will follow. Calling it without a port is harmless.
 * It may also be called from inside the callback: it then returns at once,
 * no further fix is delivered, and the reader closes the port and ends as
 * soon as the callback has returned. A later _CreateDLL or _Destroy from
 * another thread waits for that end, so the same port can be opened again.
 *
 * The callback runs on the library's reader thread, never on the host's, and
 * receives the fix record by value. Declare it as TFixCallback: on 64-bit
 * targets a callback of five separate arguments is passed differently.
 *
 * Fix record TSendedData: 32 bytes, little-endian, no padding.
 *
 *   offset size type     field       meaning
 *   0      8    double   time        UTC, days since 1899-12-30, time of day
 *                                    as the fraction
 *   8      8    double   longitude   degrees, east positive, west negative
 *   16     8    double   latitude    degrees, north positive, south negative
 *   24     4    float    speed       speed over ground in knots
 *   28     2    uint16   course      course over ground, whole degrees 0..359
 *   30     1    bits     satellites  bits 0-6: satellites in use (RMC carries
 *                        valid       none: always 0); bit 7: set when the
 *                                    receiver reported status "A"
 *   31     1    uint8    reserved    always 0
 *
 * Read as one little-endian 32-bit word at offset 28, the bits are:
 * 0-15 course, 16-22 satellites, 23 valid, 24-31 zero.
 */
#ifndef GPSFEED_GPSFEED_H
#define GPSFEED_GPSFEED_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TSendedData {
    double time;
    double longitude;
    double latitude;
    float speed;
    uint16_t course;
    uint8_t satellites : 7;
    uint8_t valid : 1;
    uint8_t reserved;
} TSendedData;

typedef void (*TFixCallback)(TSendedData fix);

/* Signatures for binding the exports with dlsym. */
typedef int (*TCreateDLLFunction)(TFixCallback callback, const char *port, int bitRate);
typedef void (*TDestroyFunction)(void);

#define GPSFEED_EXPORT __attribute__((visibility("default")))

GPSFEED_EXPORT int _CreateDLL(TFixCallback callback, const char *port, int bitRate);
GPSFEED_EXPORT void _Destroy(void);

#ifdef __cplusplus
}

#include <cstddef>
static_assert(sizeof(TSendedData) == 32);
static_assert(offsetof(TSendedData, longitude) == 8);
static_assert(offsetof(TSendedData, latitude) == 16);
static_assert(offsetof(TSendedData, speed) == 24);
static_assert(offsetof(TSendedData, course) == 28);
static_assert(offsetof(TSendedData, reserved) == 31);
#endif

#endif
