// StatPack: statistics on single-precision value vectors, sorts, rank tests
// and t-tests.
//
// Value vectors are 1-based: the values of a vector of count n stand at
// indices 1..n, index 0 holds no value, and the count travels beside the
// vector. The pointer form takes a pSingleArray (a caller's pointer variable,
// passed by reference); the array form (names ending in "Of", and
// Stat_Correlation, Stat_Moments, Sort_SinglesDir) takes a span whose element
// 0 likewise holds no value. Routines that compute medians or quantiles sort
// the caller's values in place.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lw {

class TStringList;

// The program-wide value vector: an owning buffer of count + 1 floats
// (element 0 unused); pSingleArray points at such a buffer.
using tSingleArray = std::vector<float>;
using pSingleArray = float*;

// Four-column record (columns 0..3) and a pointer to an array of them, used
// from index 1 (index 0 unused). Record i occupies floats 4i .. 4i + 3.
using tRecord4 = std::array<float, 4>;
using pRecords4 = tRecord4*;

// ---- Value statistics -----------------------------------------------------

float Stat_Sum(const pSingleArray& A, int N);
float Stat_Mean(const pSingleArray& A, int N);
float Stat_MeanOf(std::span<const float> A, int N);
// Sorts A[1..N] ascending in place when N >= 3.
float Stat_Median(const pSingleArray& A, int N);
float Stat_MedianOf(std::span<float> A, int N);
long double Stat_Variance(const pSingleArray& A, int N, float Mean);
long double Stat_SampleVariance(const pSingleArray& A, int N, float Mean);
long double Stat_SDev(const pSingleArray& A, int N, float Mean);
float Stat_GeoMean(const pSingleArray& A, int N);
float Stat_Mode(const pSingleArray& A, int N, int Bins);
// Sorts A[1..N] ascending in place. F null and M = 0: the median; F null and
// M != 0: the M-th smallest value; F given: F[1..M] replaced by the quantiles.
float Stat_Quantiles(const pSingleArray& A, const pSingleArray& F, int N, int M);
// Mode 0 population, 1 sample.
void Stat_Moments(std::span<const float> A, int N, int Mode, float& Mean, float& Variance, float& SD, float& Skewness,
                  float& Kurtosis, float& SEM);
// T and Z are also inputs: a negative T asks for R only, a negative Z for no
// Fisher part.
void Stat_Correlation(std::span<const float> X, std::span<const float> Y, int N, float& R, float& T, float& P, float& Z,
                      float& ZScore);
// Fit may be null.
void Stat_Regression(const pSingleArray& X, const pSingleArray& Y, const pSingleArray& Fit, int N, int CentreType,
                     float& CentreX, float& CentreY, float& Intercept, float& Slope, float& SSR,
                     float& ResidualVariance, float& RootSSR, float& R, float& R2, float& OneMinusR2, float& Rc,
                     float& F, float& P);
bool Stat_IsNaN(float X);
long double Stat_Log10(long double X);
long double Stat_Log2(long double X);
float Stat_PowerBase(float Base, float Exponent);
// Text := one line per offset i = -h..h of a Gaussian kernel of width code
// WidthCode (h = WidthCode div 2): i, TAB, the weight with 7 decimals, CR LF.
// Mode has no effect (callers pass 1).
void Stat_GaussKernelText(int Mode, int WidthCode, std::string& Text, float Sigma);
// The same with the text last.
void Stat_GaussKernelText(int Mode, int WidthCode, float Sigma, std::string& Text);

// ---- Sorts (in place, stable: equal keys keep their order) ----------------

// Ascending always; Dir is ignored.
void Sort_Singles(const pSingleArray& A, int Lo, int Hi, int Dir = 1);
void Sort_SinglesOf(std::span<float> A, int Lo, int Hi, int Dir);
// Dir = 1 ascending, any other value descending.
void Sort_SinglesDir(std::span<float> A, int Lo, int Hi, int Dir);
void Sort_SinglesDirB(const pSingleArray& A, int Lo, int Hi, int Dir);
// Records Lo..Hi ordered by column Col (0..3); Dir = 1 ascending, else
// descending; whole records move. Note the order: column, low, high, then
// the direction.
void Sort_Records4(const pRecords4& P, int Col, int Lo, int Hi, int Dir);
void Sort_Records4B(const pRecords4& P, int Col, int Lo, int Hi, int Dir);

// ---- Small helpers ---------------------------------------------------------

void SwapValues(int& A, int& B);
// A coordinate <= 0, or greater than the desktop width (height) minus 50,
// becomes 10.
void Win_KeepOnDesktop(int& X, int& Y);
std::string StripChar(const std::string& Text, char Ch);
// Returns the text of S before the first Delim and leaves the rest in S;
// without Delim returns all of S and empties S.
std::string FetchToken(std::string& S, const std::string& Delim);
std::string FetchTokenA(std::string& S, const std::string& Delim);
// The same with the token in Token.
void FetchToken(std::string& Source, const std::string& Delimiter, std::string& Token);
void FetchTokenA(std::string& Source, const std::string& Delimiter, std::string& Token);
// List := the pieces of S between occurrences of Ch (empty pieces between
// two delimiters included; the piece after the last one only when not empty).
void SplitByCharA(const std::string& S, char Ch, TStringList& List);

// ---- Rank tests ------------------------------------------------------------

// State of the last ranking or table build (one evaluation at a time).
extern int RankN1;
extern int RankN2;
extern double RankR1;
extern double RankR2;
extern float RankWPlus;
// For each rank sum s (0..1000): the number of assignments in which group 1
// has sum s ([s][0]) and in which group 2 has sum s ([s][1]).
extern std::array<std::array<std::int64_t, 2>, 1001> RankSumTable;
// Number of assignments counted in RankSumTable.
extern double RankTableTotal;
// Work records of a ranking (column 1 value or |difference|, column 2 group
// or sign mark, column 3 rank), from index 1; optional: when set, the
// ranking's records are copied there (at most 9,999).
extern pRecords4 RankRecords;
// Storage a caller may use behind RankRecords (10,000 zero records).
extern std::vector<tRecord4> RankRecordsHandle;
inline pRecords4& RankWorkTable = RankRecords;

// Exact rank-sum distribution of N1 + N2 <= 44 values.
void Rank_BuildSumTable(int N1, int N2);
// Tail probability of rank sum S of Group (1 or 2); Dir -1 lower, 1 upper,
// 0 the side of S relative to its mean. The tail includes S itself.
float Rank_SumTailProb(int S, int Group, int Dir, std::int64_t& Count);
// SD is in: tie term (0 for none), out: standard deviation. Returns Phi(Z).
float Rank_SumNormalApprox(float& Mean, float& SD, float& Z, float U);
// Rank sums with ties given their average rank: R1 and R2 are exact (they
// can be half-integers).
void Rank_TwoSampleSums(const std::string& Text1, const std::string& Text2, int& N1, int& N2, double& R1, double& R2);
void Rank_SignedRank(const std::string& Text1, const std::string& Text2, int& NPos, int& NNeg, int& WPos, int& WNeg,
                     float& TieFactor);
// The same of numbers: a missing value (NaN, an infinity) takes no part, and
// a pair of the signed-rank test with a missing value neither (complete
// pairs, as R's wilcox.test). The values are ranked in single precision.
void Rank_TwoSampleSums(const std::vector<double>& Group1, const std::vector<double>& Group2, int& N1, int& N2,
                        double& R1, double& R2);
void Rank_SignedRank(const std::vector<double>& X1, const std::vector<double>& X2, int& NPos, int& NNeg, int& WPos,
                     int& WNeg, float& TieFactor);
float Rank_AssignTies(const pRecords4& P, int N, int KeyCol, int RankCol);
// Exact null distribution of the signed-rank sum W+ of N non-zero, untied
// differences (every sign pattern equally likely): the probability of a sum
// at most W (Dir -1), at least W (Dir 1), or two-sided (Dir 0: twice the
// smaller tail, at most 1). -1 for N outside 1..1000.
double Rank_SignedRankExactProb(int N, double W, int Dir);

// ---- t tests ---------------------------------------------------------------

// One-tailed: probability that t with DF degrees of freedom exceeds |T|.
double Stat_TProb(double T, double DF);
// Two-tailed: probability that |t| exceeds |T|.
double Stat_TProbCore(double T, double DF);
double Stat_TSeries(double Q, double I, double J, double B);
// Two-sample t-test from summary values (count, mean, standard deviation)
// with Welch-Satterthwaite degrees of freedom; P is one-tailed. Without
// spread in both samples T is infinite (P 0) when the means differ and 0
// (P 1) when they are equal; with one value per sample there is no test: T 0,
// P 1, DF 0 (an empty sample: T 0, P 1, DF N1 + N2 - 2).
void Stat_WelchTTest(int Scale, float& T, float& P, float N1, float M1, float S1, float N2, float M2, float S2,
                     float& DF);
// The same with P in double precision: a probability below single
// precision's range (1e-50) is kept rather than written as 0.
void Stat_WelchTTest(int Scale, float& T, double& P, float N1, float M1, float S1, float N2, float M2, float S2,
                     float& DF);

}  // namespace lw
