# The first 300 clones of Coriell GM13330 (DNAcopy's coriell data set, 28 of
# them NA), written as the profile viewer imports them, and the values its
# smoothing must give:
#   Rscript make-coriell-excerpt.R   (in tests/data; needs r-bioc-dnacopy)
library(DNAcopy)
data(coriell)
d <- coriell[1:300, c("Position", "Coriell.13330")]
write.table(d, "coriell_13330_excerpt.txt", sep = "\t", quote = FALSE, row.names = FALSE)
y <- d$Coriell.13330
n <- length(y)
clamp <- function(i) pmin(pmax(i, 1), n)
# Moving average of width 30: the window j - 15 .. j + 14, the edge value
# repeating, the missing values left out; a missing point stays missing.
avg <- sapply(1:n, function(j) if (is.na(y[j])) NA else mean(y[clamp((j - 15):(j + 14))], na.rm = TRUE))
# Gauss filter 5,1: the weights exp(-k^2 / 2) / sum, k = -2..2, with 7
# decimals; over the values present, weighted.mean(na.rm) times sum(w).
w <- round(exp(-(-2:2)^2 / 2) / sum(exp(-(-2:2)^2 / 2)), 7)
gauss <- sapply(1:n, function(j) if (is.na(y[j])) NA else weighted.mean(y[clamp(j + (-2:2))], w, na.rm = TRUE) * sum(w))
cat("missing", sum(is.na(y)), sum(is.na(avg)), sum(is.na(gauss)), "\n")
for (j in c(1, 18, 19, 20, 33, 35, 150, 300)) cat(j, sprintf("%.9g", avg[j]), sprintf("%.9g", gauss[j]), "\n")
