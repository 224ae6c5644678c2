// fmath: special functions, distribution functions and random generators.
//
// Every special function reports failure through NumError and returns a fixed
// default instead of raising: 0 no error, -1 argument outside the domain,
// -2 singularity, -3 overflow, -4 underflow, -6 no convergence. Each function
// that can set NumError clears it on entry, so the code always belongs to the
// last call. A failing function returns Num_MaxDouble for -2 and -3, else 0.
#pragma once

namespace lw {

// Code of the last special-function call (see above).
extern int NumError;

inline constexpr int NumErrOk = 0;
inline constexpr int NumErrDomain = -1;
inline constexpr int NumErrSingularity = -2;
inline constexpr int NumErrOverflow = -3;
inline constexpr int NumErrUnderflow = -4;
inline constexpr int NumErrNoConvergence = -6;

// Limits used throughout the unit.
inline constexpr double Num_MaxDouble = 1.797693134862315e308;
inline constexpr double Num_MaxLog = 709.782712893384;    // ln of the largest double
inline constexpr double Num_MinLog = -708.3964185322641;  // ln of the smallest normal double
inline constexpr double Num_MaxGammaArg = 171.624376956302;
inline constexpr double Num_MaxLnGammaArg = 2.556348e305;
inline constexpr double Num_MachEp = 2.220446049250313e-16;

// 0! .. 33!, filled at start.
extern double Num_FactorialTable[34];

// Sets NumError = Code; returns Num_MaxDouble for -2 and -3, else 0.
double Num_DefaultValue(int Code);

double Num_Exp2(double X);             // 2^X
double Num_Ln(double X);               // ln X
double Num_Log2(double X);             // log2 X
double Num_IntPower(double X, int N);  // X^N by repeated squaring
double Num_Power(double X, double Y);  // X^Y
void Num_SinCos(double& S, double& C, double X);

double Num_Gamma(double X);                        // Gamma(X)
double Num_LnGamma(double X);                      // ln |Gamma(X)|
double Num_GammaP(double A, double X);             // regularised lower incomplete gamma
double Num_GammaQ(double A, double X);             // regularised upper incomplete gamma
double Num_BetaInc(double A, double B, double X);  // regularised incomplete beta I_X(A, B)
double Num_Erf(double X);
double Num_NormalCdf(double X);  // standard normal distribution function

// Two-tailed probability that |t| with Nu degrees of freedom exceeds |T|
// (1 for T = 0).
double Num_StudentProb(int Nu, double T);
// The same for any Nu > 0, a whole number or not.
double Num_StudentTwoTail(double Nu, double T);
// Upper-tail chi-square probability (1 for X = 0).
double Num_ChiSquareProb(int Nu, double X);
// Upper-tail F probability (1 for F <= 0).
double Num_FProb(int Nu1, int Nu2, double F);
double Num_FTestProb(int Nu1, int Nu2, double F);

// Random generators. The multiply-with-carry generator is seeded once at
// start with (1802, 9373) and is never reseeded by the program, so its
// sequence is the same in every run.
void Rnd_Seed(int X, int Y);
int Rnd_Next32();
double Rnd_Uniform();   // [0, 1)
double Rnd_GaussStd();  // standard normal deviate (Box-Muller)
double Rnd_Gauss(double Mean, double SD);
// Poisson deviate; draws from the program's one seedable source.
double Rnd_Poisson(double Lambda);
void Rnd_PinkInit(int Poles, float Alpha);
float Rnd_PinkNext();  // next 1/f noise value

}  // namespace lw
