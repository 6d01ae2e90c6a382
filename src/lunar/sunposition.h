#pragma once
// Where the sun stands, precise enough to date the solar terms to well under a
// minute: the Earth's heliocentric longitude, latitude and distance from the
// VSOP87 planetary theory (the series as Meeus gives them, accurate to about
// one arc second), turned into the sun's apparent geocentric longitude with
// the FK5 correction, nutation in longitude (IAU 1980, the terms above
// 0.0003") and aberration. One arc second of longitude is about 24 seconds of
// time.

namespace SunPosition {

// Apparent geocentric longitude of the sun in degrees [0, 360) at a Julian
// Ephemeris Day (terrestrial time).
double apparentLongitude(double jde);

// Nutation in longitude in arc seconds.
double nutationInLongitude(double jde);

// Terrestrial minus universal time in seconds for a (fractional) year
// (Espenak and Meeus' polynomials; 1900-2150 is what the calendar uses).
double deltaT(double year);

// Julian Ephemeris Day at which the apparent longitude reaches `degrees`,
// searching from `guess` (within a few days of it).
double whenLongitude(double degrees, double guess);

} // namespace SunPosition
